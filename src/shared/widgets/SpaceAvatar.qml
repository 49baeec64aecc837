import QtQuick
import Quarn

// A space's avatar: the picture, or the first telling character of the name ("空" for none).
AvatarBox {
    property string name: ""
    property string spaceId: ""
    radius: 8
    glyphScale: 0.4
    glyph: SharedViews.avatarGlyph(name, "空")
}
