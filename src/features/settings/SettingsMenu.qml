pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quarn

// A small white drop-down menu (radius 12) of {label, value, selected} items; Escape closes it.
Popup {
    id: menu
    property var model: []
    signal chosen(var value)
    padding: 6
    width: 190
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onOpened: if (list.count > 0) list.itemAt(0).forceActiveFocus()

    background: Item {
        Rectangle { anchors.fill: parent; anchors.margins: -2; radius: 14; color: "#0A000000" }
        Rectangle { anchors.fill: parent; anchors.margins: -1; radius: 13; color: "#0F000000" }
        Rectangle { anchors.fill: parent; radius: 12; color: "white" }
    }
    contentItem: Column {
        id: column
        Repeater {
            id: list
            model: menu.model
            delegate: AbstractButton {
                id: menuItem
                required property var modelData
                required property int index
                width: menu.width - 12
                implicitWidth: label.implicitWidth + 36
                height: 36
                hoverEnabled: true
                activeFocusOnTab: true
                text: modelData.label
                Accessible.name: text
                Accessible.role: Accessible.MenuItem
                KeyActivation.onActivated: clicked()
                Keys.onDownPressed: if (index + 1 < list.count) list.itemAt(index + 1).forceActiveFocus()
                Keys.onUpPressed: if (index > 0) list.itemAt(index - 1).forceActiveFocus()
                onClicked: {
                    // The choice may rebuild the items (a new language): touch nothing after it.
                    const popup = menu
                    const value = menuItem.modelData.value
                    popup.close()
                    popup.chosen(value)
                }
                background: Rectangle {
                    radius: 8
                    color: menuItem.hovered || menuItem.activeFocus ? "#0A000000" : "transparent"
                }
                contentItem: Item {
                    StyledText {
                        id: label
                        anchors { left: parent.left; leftMargin: 10; right: check.left; verticalCenter: parent.verticalCenter }
                        elide: Text.ElideRight
                        font.pixelSize: 14
                        color: menuItem.modelData.selected ? Theme.primary : Theme.textPrimary
                        text: menuItem.modelData.label
                    }
                    StyledText {
                        id: check
                        anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
                        visible: !!menuItem.modelData.selected
                        color: Theme.primary
                        text: "✓"
                    }
                }
            }
        }
    }
}
