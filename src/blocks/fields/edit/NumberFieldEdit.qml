import QtQuick
import QtQuick.Controls
import Quarn

// A filled number input: characters other than digits and "." are dropped (also from a paste);
// every edit reports the text as a number, or undefined when it is not one. The typed text is
// kept; a later stored value does not replace it.
TextField {
    id: input
    property string label
    property string unit
    property string numberText
    signal edited(var value)

    objectName: "numberFieldEdit"
    implicitHeight: 40
    leftPadding: 12
    rightPadding: unitText.visible ? unitText.implicitWidth + 20 : 12
    font.family: Theme.fontFamily
    font.pixelSize: 16
    color: Theme.textPrimary
    placeholderText: "0"
    placeholderTextColor: Theme.hintColor
    inputMethodHints: Qt.ImhFormattedNumbersOnly
    selectByMouse: true
    background: FocusOutline {
        shown: input.activeFocus
        radius: Theme.fieldRadius
        color: Theme.fieldFill
    }
    Accessible.name: label
    Component.onCompleted: text = numberText
    onTextEdited: {
        const kept = FieldEditRules.filterNumber(text)
        if (kept !== text) {
            const caret = Math.max(0, cursorPosition - (text.length - kept.length))
            text = kept
            cursorPosition = Math.min(caret, kept.length)
        }
        edited(FieldEditRules.numberOf(kept))
    }
    StyledText {
        id: unitText
        anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
        visible: input.unit !== ""
        text: input.unit
        textStyle: Theme.bodyMedium
        color: Theme.textSecondary
    }
}
