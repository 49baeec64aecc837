import QtQuick
import Quarn

// A user's avatar: the picture, or the first telling character of the name ("友" for none).
AvatarBox {
    property string name: ""
    property string userId: ""
    property bool round: false
    radius: round ? size / 2 : 12
    glyphScale: 0.42
    glyph: SharedViews.avatarGlyph(name, "友")
}
