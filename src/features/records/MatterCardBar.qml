import QtQuick
import Quarn

// Stand-in for the shared-matter bar: the matter's kind and how many joined, read-only.
Item {
    property RecordViewModel presenter
    objectName: "matterCardBar"
    visible: presenter !== null && presenter.matterText !== ""
    implicitHeight: visible ? 34 : 0
    height: implicitHeight
    Rectangle {
        width: parent.width
        height: 28
        radius: 10
        color: "#F8F7F3"
        Row {
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            Icon { name: "matter"; width: 14; height: 14; color: Theme.primary; anchors.verticalCenter: parent.verticalCenter }
            StyledText { text: presenter ? presenter.matterText : ""; textStyle: Theme.bodySmall }
        }
    }
}
