import QtQuick
import Quarn

// The read-only field column of a record's card, one view per field kind. `toggled(key, index,
// done)` reports a tap on a checklist box (only when `toggleable`).
Column {
    id: column
    property var record
    property bool toggleable: false
    signal toggled(string key, int index, bool done)
    readonly property alias model: fields
    readonly property bool hasFields: fields.hasFields

    spacing: 2

    readonly property CardFieldModel viewModel: CardFieldModel {
        id: fields
        record: column.record
        toggleable: column.toggleable
        onToggleRequested: (key, index, done) => column.toggled(key, index, done)
    }

    Repeater {
        model: fields
        delegate: Loader {
            id: fieldView
            required property int index
            required property string kind
            required property string label
            required property string valueText
            required property int level
            required property var items
            required property string checkCount
            required property bool shown
            required property bool tappable
            required property bool chip
            width: column.width
            visible: shown
            height: shown ? implicitHeight : 0
            sourceComponent: kind === "rating" ? ratingView
                           : kind === "mood" ? moodView
                           : kind === "select" && chip ? selectView
                           : kind === "check" ? checkView
                           : textView

            Component {
                id: textView
                FieldRow { label: fieldView.label; value: fieldView.valueText }
            }
            Component {
                id: ratingView
                FieldRow {
                    label: fieldView.label
                    valueItem: Component { StarRow { value: fieldView.level; size: 16 } }
                }
            }
            Component {
                id: moodView
                FieldRow {
                    label: fieldView.label
                    valueItem: Component { MoodScale { value: fieldView.level; size: 9 } }
                }
            }
            Component {
                id: selectView
                FieldRow {
                    label: fieldView.label
                    valueItem: Component { TagChip { label: fieldView.valueText } }
                }
            }
            Component {
                id: checkView
                Column {
                    spacing: 4
                    Item {
                        width: parent.width
                        height: headerRow.implicitHeight + 6
                        StyledText {
                            id: headerRow
                            y: 3
                            text: fieldView.label
                            textStyle: ({ size: 14, weight: 700, color: "#E6000000" })
                        }
                        StyledText {
                            y: 3
                            anchors.right: parent.right
                            text: fieldView.checkCount
                            textStyle: ({ size: 13, weight: 400, color: "#8C000000" })
                        }
                    }
                    Repeater {
                        model: fieldView.items
                        delegate: CheckItemRow {
                            required property var modelData
                            required property int index
                            width: fieldView.width
                            text: modelData.text
                            done: modelData.done
                            tappable: fieldView.tappable
                            onToggled: fields.toggle(fieldView.index, index)
                        }
                    }
                }
            }
        }
    }
}
