pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quarn

// The options of the vote card in the composer: the question goes in the body, 2 to 8 options
// here. Every change is written to the draft at once.
Column {
    id: editor
    objectName: "voteInlineEditor"
    readonly property alias model: inputs
    spacing: 6

    VoteInlineEditorModel { id: inputs }

    StyledText {
        width: editor.width
        wrapMode: Text.Wrap
        text: L10n.t("Write the question in the body; enter options here", "问题写在正文里,这里填选项")
        textStyle: ({ size: 12, weight: 400, color: "#59000000" })
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Repeater {
        model: inputs
        delegate: Row {
            id: optionRow
            required property int index
            required property string text
            required property string placeholder
            width: editor.width
            spacing: 4
            TextField {
                id: field
                objectName: "voteOption_" + optionRow.index
                width: optionRow.width - (removeBtn.visible ? removeBtn.width + optionRow.spacing : 0)
                height: 34
                leftPadding: 10
                rightPadding: 10
                text: optionRow.text
                placeholderText: optionRow.placeholder
                placeholderTextColor: "#59000000"
                font.family: Theme.fontFamily
                font.pixelSize: 14
                color: "#E6000000"
                selectByMouse: true
                Accessible.name: optionRow.placeholder
                onTextEdited: inputs.setText(optionRow.index, text)
                background: FocusOutline {
                    shown: field.activeFocus
                    radius: 8
                    color: "#F8F7F3"
                }
            }
            AbstractButton {
                id: removeBtn
                objectName: "voteRemove_" + optionRow.index
                visible: inputs.canRemove
                width: 30
                height: 34
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: L10n.t("Remove option", "删除选项") + " " + (optionRow.index + 1)
                onClicked: inputs._remove(optionRow.index)
                KeyActivation.onActivated: inputs._remove(optionRow.index)
                background: FocusOutline {
                    shown: removeBtn.visualFocus
                    radius: 8
                    color: removeBtn.down ? "#0F000000" : "transparent"
                }
                contentItem: Item {
                    Icon { anchors.centerIn: parent; width: 16; height: 16; name: "close"; color: "#59000000" }
                }
            }
        }
    }

    AbstractButton {
        id: addBtn
        objectName: "voteAdd"
        visible: inputs.canAdd
        height: visible ? 28 : 0
        width: addRow.implicitWidth + 8
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: addText.text
        onClicked: inputs._add()
        KeyActivation.onActivated: inputs._add()
        background: FocusOutline { radius: 6; shown: addBtn.visualFocus }
        contentItem: Item {
            Row {
                id: addRow
                x: 4
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Icon { name: "plus"; width: 14; height: 14; color: Theme.primary; anchors.verticalCenter: parent.verticalCenter }
                StyledText {
                    id: addText
                    text: L10n.t("Add option", "加选项")
                    textStyle: ({ size: 13, weight: 500, color: Theme.primary })
                }
            }
        }
    }
}
