import QtQuick
import QtQuick.Controls
import Quarn

// A small text button of the settings screens: primary text when enabled, grey when not,
// with an optional tint behind it and a visible keyboard focus.
AbstractButton {
    id: button
    property color textColor: enabled ? Theme.primary : Theme.textTertiary
    property color tint: "transparent"
    property int textSize: 14
    property int textWeight: 500
    implicitWidth: label.implicitWidth + 20
    implicitHeight: 30
    activeFocusOnTab: true
    hoverEnabled: true
    Accessible.name: text
    KeyActivation.onActivated: if (enabled) clicked()

    background: FocusOutline {
        shown: button.visualFocus
        ringWidth: 2
        radius: 8
        color: button.tint
        opacity: button.pressed ? 0.7 : 1
    }
    contentItem: StyledText {
        id: label
        text: button.text
        color: button.textColor
        font.pixelSize: button.textSize
        font.weight: button.textWeight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
