import QtQuick
import QtQuick.Controls
import Quarn

// A filled single-line text input. It starts with the stored text and reports the whole text
// after every edit; a stored text that differs replaces what shows only while the input is not
// focused (OutsideText).
TextField {
    id: input
    property string label
    property string valueText
    signal edited(var value)

    objectName: "textFieldEdit"
    implicitHeight: 40
    leftPadding: 12
    rightPadding: 12
    font.family: Theme.fontFamily
    font.pixelSize: 16
    color: Theme.textPrimary
    placeholderText: L10n.t("Fill in ", "填写") + label
    placeholderTextColor: Theme.hintColor
    selectByMouse: true
    background: FocusOutline {
        shown: input.activeFocus
        radius: Theme.fieldRadius
        color: Theme.fieldFill
    }
    Accessible.name: label
    Component.onCompleted: { text = valueText; cursorPosition = 0 }
    onTextEdited: edited(text)
    OutsideText { input: input; value: input.valueText }
}
