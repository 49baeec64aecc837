import QtQuick
import QtQuick.Controls
import Quarn

// A pill button of the focus views: filled in the primary colour, tinted, or grey.
AbstractButton {
    id: btn
    property string kind: "filled"  // "filled", "tinted" or "grey"
    property int textSize: 14
    implicitHeight: 44
    implicitWidth: label.implicitWidth + 32
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: text
    KeyActivation.onActivated: clicked()
    background: Rectangle {
        radius: height / 2
        color: btn.kind === "filled" ? (btn.down ? Qt.darker(Theme.primary, 1.1) : Theme.primary)
             : btn.kind === "tinted" ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, btn.down ? 0.18 : 0.10)
             : (btn.down ? "#EAE8E2" : "#F2F1EC")
        opacity: btn.enabled ? 1 : 0.5
        border.width: btn.visualFocus ? 2 : 0
        border.color: btn.kind === "filled" ? Qt.darker(Theme.primary, 1.4) : Theme.primary
    }
    contentItem: StyledText {
        id: label
        text: btn.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        font.pixelSize: btn.textSize
        font.weight: Font.DemiBold
        color: btn.kind === "filled" ? "white" : btn.kind === "tinted" ? Theme.primary : "#8C000000"
    }
}
