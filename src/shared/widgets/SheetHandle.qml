import QtQuick

// The grab handle at the top of a bottom sheet: 36 × 4, fully rounded, black at 8 %, with the
// space below it that the sheets keep before their header.
Item {
    property real below: 4
    width: parent ? parent.width : 36
    height: 4 + below
    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 36; height: 4; radius: 2
        color: "#14000000"
    }
}
