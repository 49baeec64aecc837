pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quarn

// A checklist read once from its value and kept here: one row per item (box, text, remove)
// and "Add an item". Rows are keyed by item, so removing one keeps the others' inputs.
Column {
    id: edit
    property var value
    signal edited(var value)

    objectName: "checkFieldEdit"
    spacing: 4
    readonly property color accent: "#5856D6"
    // Set by "Add an item": the row it adds takes the focus, so typing fills it.
    property bool _focusAdded: false

    function _add() {
        _focusAdded = true
        items.add()
        _focusAdded = false
    }

    readonly property CheckListEditModel viewModel: CheckListEditModel {
        id: items
        initialValue: edit.value
        onEdited: (list) => edit.edited(list)
    }

    Repeater {
        model: items
        delegate: Item {
            id: row
            required property string itemId
            required property string text
            required property bool done
            required property int index
            objectName: "checkRow" + index
            width: edit.width
            height: 36

            Rectangle {
                id: box
                objectName: "checkBox"
                anchors.verticalCenter: parent.verticalCenter
                width: 18; height: 18; radius: 5
                color: row.done ? edit.accent : "transparent"
                border.width: row.done ? 0 : (activeFocus ? 2 : 1.5)
                border.color: activeFocus ? Theme.primary : "#40000000"
                activeFocusOnTab: true
                Accessible.role: Accessible.CheckBox
                Accessible.checked: row.done
                Accessible.name: input.text
                KeyActivation.onActivated: items.toggle(row.itemId)
                Icon { anchors.centerIn: parent; width: 13; height: 13; visible: row.done; name: "check"; color: "white" }
                Rectangle { anchors.fill: parent; anchors.margins: -3; radius: 7; color: "transparent"; visible: box.activeFocus && row.done; border.width: 1.5; border.color: Theme.primary }
                MouseArea { anchors.fill: parent; anchors.margins: -6; cursorShape: Qt.PointingHandCursor; onClicked: items.toggle(row.itemId) }
            }
            TextField {
                id: input
                objectName: "checkInput"
                anchors { left: box.right; leftMargin: 8; right: removeMark.left; rightMargin: 4; verticalCenter: parent.verticalCenter }
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.strikeout: row.done
                color: row.done ? Theme.textTertiary : Theme.textPrimary
                placeholderText: L10n.t("List item", "清单项")
                Accessible.name: placeholderText
                placeholderTextColor: Theme.hintColor
                selectByMouse: true
                leftPadding: 4; rightPadding: 4
                background: Rectangle { color: "transparent"; Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1.5; color: Theme.primary; visible: input.activeFocus } }
                Component.onCompleted: {
                    text = row.text
                    cursorPosition = 0
                    if (edit._focusAdded) forceActiveFocus(Qt.OtherFocusReason)
                }
                onTextEdited: items.setText(row.itemId, text)
            }
            Item {
                id: removeMark
                objectName: "checkRemove"
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                width: 24; height: 24
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: L10n.t("Remove", "删除")
                KeyActivation.onActivated: items.remove(row.itemId)
                FocusOutline { radius: 12; shown: removeMark.activeFocus }
                Icon { anchors.centerIn: parent; width: 14; height: 14; name: "close"; color: Theme.textTertiary }
                MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: items.remove(row.itemId) }
            }
        }
    }

    Item {
        id: addLine
        objectName: "checkAdd"
        width: addRow.implicitWidth + 8
        height: 32
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: addText.text
        KeyActivation.onActivated: edit._add()
        FocusOutline { radius: 8; shown: addLine.activeFocus }
        Row {
            id: addRow
            x: 4
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            Icon { anchors.verticalCenter: parent.verticalCenter; width: 16; height: 16; name: "plus"; color: edit.accent }
            StyledText { id: addText; anchors.verticalCenter: parent.verticalCenter; text: L10n.t("Add an item", "添加一项"); textStyle: ({ size: 14, weight: 500, color: "#5856D6" }) }
        }
        MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: edit._add() }
    }
}
