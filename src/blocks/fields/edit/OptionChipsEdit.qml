pragma ComponentBehavior: Bound
import QtQuick
import Quarn

// The options of a select field as chips wrapped onto lines 8 px apart; each chip is reached
// by Tab and taken by a tap, Space or Enter.
Flow {
    id: chips
    property var options: []  // [{value, label, selected}]
    signal chipTapped(string value)

    spacing: 8
    // By position, so a new options list (the same options, another choice) keeps the chips and
    // their focus.
    Repeater {
        model: chips.options.length
        delegate: TagChip {
            id: chip
            required property int index
            readonly property var modelData: chips.options[index] || ({ value: "", label: "", selected: false })
            objectName: "chip_" + modelData.value
            label: modelData.label
            selected: modelData.selected
            tappable: true
            activeFocusOnTab: true
            border.width: activeFocus ? 1.5 : (selected ? 0 : 1)
            border.color: activeFocus ? Theme.primary : "#1F000000"
            onTapped: chips.chipTapped(modelData.value)
            KeyActivation.onActivated: chips.chipTapped(modelData.value)
            Accessible.role: Accessible.CheckBox
            Accessible.checked: selected
            Accessible.name: label
        }
    }
}
