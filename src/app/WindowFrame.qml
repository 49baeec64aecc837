import QtQuick
import Quarn

// Minimal window frame until the window shell lands: rounded page background and a drag strip.
Item {
    id: frame
    property var window
    default property alias content: body.data

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: Theme.pageBackground
        border.color: "#14000000"
    }
    Item {
        id: body
        anchors.fill: parent
        clip: true
    }
    MouseArea {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 8
        onPressed: if (frame.window) frame.window.startSystemMove()
    }
}
