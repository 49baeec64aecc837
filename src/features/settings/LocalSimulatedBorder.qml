import QtQuick

// Stand-in for the window shell's SimulatedBorder until it lands: the page on a faint dark
// rounded edge. Replace every use with SimulatedBorder.
Item {
    id: border
    default property alias content: page.data

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: "#1A000000"
    }
    Rectangle {
        id: page
        anchors.fill: parent
        anchors.margins: 1
        radius: 8
        color: "transparent"
        clip: true
    }
}
