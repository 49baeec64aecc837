import QtQuick
import Quarn

// A rounded chip: tinted with accent text when selected, a thin light border otherwise.
Rectangle {
    id: chip
    property string label
    property bool selected: false
    property bool tappable: false
    signal tapped()

    implicitWidth: Math.min(chipText.implicitWidth + 20, 280)
    implicitHeight: chipText.implicitHeight + 8
    radius: 8
    color: selected ? "#ECECFB" : "transparent"
    border.width: selected ? 0 : 1
    border.color: "#1F000000"

    StyledText {
        id: chipText
        anchors.centerIn: parent
        width: Math.min(implicitWidth, chip.width - 20)
        elide: Text.ElideRight
        text: chip.label
        textStyle: ({ size: 13, weight: chip.selected ? 500 : 400, color: chip.selected ? "#5856D6" : "#8C000000" })
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    MouseArea {
        anchors.fill: parent
        enabled: chip.tappable
        onClicked: chip.tapped()
    }
}
