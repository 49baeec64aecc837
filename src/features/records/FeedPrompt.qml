import QtQuick
import Quarn

// The empty-state block of the walls: a pale circle with an icon, the title, the subtitle.
Item {
    id: prompt
    property string title
    property string subtitle
    property string icon: "inbox"
    objectName: "prompt"

    Column {
        anchors.centerIn: parent
        width: prompt.width
        spacing: 0
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 64
            height: 64
            radius: 32
            color: "#F8F7F3"
            Icon { anchors.centerIn: parent; width: 28; height: 28; name: prompt.icon; color: "#59000000" }
        }
        Item { width: 1; height: 16 }
        StyledText {
            objectName: "promptTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: prompt.title
            textStyle: ({ size: 16, weight: 700, color: "#E6000000" })
        }
        Item { width: 1; height: 6 }
        StyledText {
            x: 32
            width: parent.width - 64
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: prompt.subtitle
            textStyle: ({ size: 13, weight: 400, color: "#8C000000" })
        }
    }
}
