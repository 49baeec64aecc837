import QtQuick
import Quarn

// The body of the avatar views: the picture through the image cache when there is one,
// else the glyph on a light tile. Only the one shown is built.
Item {
    id: box
    // A FileInfo, an address text, or nothing.
    property var avatar: null
    readonly property string avatarUrl: !avatar ? "" : (typeof avatar === "string" ? avatar : (avatar.url || ""))
    property string glyph: ""
    property real size: 40
    property real radius: 12
    property real glyphScale: 0.42
    readonly property bool showsPicture: avatarUrl.length > 0

    implicitWidth: size
    implicitHeight: size

    Loader {
        anchors.fill: parent
        active: !box.showsPicture
        sourceComponent: Rectangle {
            objectName: "avatarFallback"
            radius: box.radius
            color: "#F8F7F3"
            Text {
                objectName: "avatarGlyph"
                anchors.centerIn: parent
                text: box.glyph
                textFormat: Text.PlainText
                // As every other text: one text pipeline on screen.
                renderType: Text.NativeRendering
                color: "#8C000000"
                font.family: Theme.fontFamily
                font.weight: 500
                font.pixelSize: Math.max(1, Math.floor(box.size * box.glyphScale))
            }
        }
    }
    Loader {
        anchors.fill: parent
        active: box.showsPicture
        sourceComponent: CacheImage {
            objectName: "avatarPicture"
            file: box.avatarUrl
            radius: box.radius
        }
    }
}
