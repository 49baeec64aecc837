pragma ComponentBehavior: Bound
import QtQuick
import Quarn

// The group chips over the space feed, with the focus button on the right; no bar without
// groups while matters are off.
Rectangle {
    id: bar
    height: chips.barVisible ? 38 : 0
    visible: chips.barVisible
    color: "white"

    readonly property GroupChipsModel viewModel: GroupChipsModel { id: chips }

    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 0.5; color: "#14000000" }

    ListView {
        id: list
        objectName: "chipRow"
        anchors { left: parent.left; leftMargin: 12; right: focusBtn.left; top: parent.top; bottom: parent.bottom }
        orientation: ListView.Horizontal
        spacing: 8
        clip: true
        model: chips
        delegate: Item {
            id: chip
            required property int index
            required property string label
            required property bool selected
            width: pill.width
            height: list.height
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: label
            KeyActivation.onActivated: chips.tap(index)
            Rectangle {
                id: pill
                anchors.verticalCenter: parent.verticalCenter
                width: labelText.implicitWidth + 24
                height: 26
                radius: 13
                color: chip.selected ? Theme.primaryContainer : "#F5F4F1"
                border.width: chip.activeFocus ? 1.5 : 0
                border.color: Theme.primary
                StyledText {
                    id: labelText
                    anchors.centerIn: parent
                    text: chip.label
                    color: chip.selected ? Theme.primary : Theme.textSecondary
                    font.weight: chip.selected ? Font.Medium : Font.Normal
                    font.pixelSize: 13
                }
            }
            MouseArea { anchors.fill: pill; onClicked: chips.tap(chip.index) }
        }
    }
    FocusButton {
        id: focusBtn
        anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
    }
}
