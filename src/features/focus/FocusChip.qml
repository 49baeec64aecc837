import QtQuick
import QtQuick.Controls
import Quarn

// A choice chip of the start sheet: primary at 10 % behind semi-bold primary text when chosen,
// light grey behind grey text otherwise.
AbstractButton {
    id: chip
    property bool chosen: false
    implicitHeight: 32
    implicitWidth: Math.min(label.implicitWidth + 28, maxWidth)
    property real maxWidth: 400
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.checked: chosen
    KeyActivation.onActivated: clicked()
    background: FocusOutline {
        shown: chip.visualFocus
        radius: height / 2
        color: chip.chosen ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.10) : "#F8F7F3"
    }
    contentItem: StyledText {
        id: label
        text: chip.text
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 13
        font.weight: chip.chosen ? Font.DemiBold : Font.Normal
        color: chip.chosen ? Theme.primary : "#8C000000"
    }
}
