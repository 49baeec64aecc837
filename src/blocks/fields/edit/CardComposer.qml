pragma ComponentBehavior: Bound
import QtQuick
import Quarn

// The form of a card: one labelled editor per field of `blockType`, fed from `values`; every
// change is reported as fieldChanged(key, value). Rows are keyed by field key and updated in
// place, so a rebuilt form keeps each editor with its text, focus and caret.
Column {
    id: composer
    property int blockType: 0
    property var values: ({})
    signal fieldChanged(string key, var value)

    objectName: "cardComposer"
    spacing: 14

    readonly property CardComposerModel viewModel: CardComposerModel {
        id: form
        blockType: composer.blockType
        values: composer.values
    }
    Connections {
        target: L10n
        function onChineseChanged() { form.rebuild() }
    }
    Repeater {
        model: form
        delegate: EditField {
            required property var model
            width: composer.width
            key: model.key
            label: model.label
            editor: model.editor
            unit: model.unit
            hint: model.hint
            valueText: model.valueText
            numberText: model.numberText
            level: model.level
            dateText: model.dateText
            options: model.options
            chosen: model.chosen
            value: model.value
            onEdited: (v) => composer.fieldChanged(model.key, v)
        }
    }
}
