import QtQuick
import Quarn

// The editor of a field by its kind (`field.editor`, from FieldEditRules.editorFor); the loaded
// editor stays as long as the kind does, so typed text and focus survive new values.
Loader {
    id: registry
    property Item field
    signal edited(var value)

    objectName: "editor_" + (field ? field.key : "")
    height: item ? item.implicitHeight : 0
    sourceComponent: {
        switch (field ? field.editor : "") {
        case "NumberFieldEdit": return numberEdit
        case "DateFieldEdit": return dateEdit
        case "RatingFieldEdit": return ratingEdit
        case "MoodFieldEdit": return moodEdit
        case "SelectFieldEdit": return selectEdit
        case "MultiSelectFieldEdit": return multiEdit
        case "CheckFieldEdit": return checkEdit
        case "TextFieldEdit": return textEdit
        default: return null
        }
    }
    Component {
        id: textEdit
        TextFieldEdit { label: registry.field.label; valueText: registry.field.valueText; onEdited: (v) => registry.edited(v) }
    }
    Component {
        id: numberEdit
        NumberFieldEdit { unit: registry.field.unit; numberText: registry.field.numberText; onEdited: (v) => registry.edited(v) }
    }
    Component {
        id: dateEdit
        DateFieldEdit { dateText: registry.field.dateText; value: registry.field.value; onEdited: (v) => registry.edited(v) }
    }
    Component {
        id: ratingEdit
        RatingFieldEdit { level: registry.field.level; onEdited: (v) => registry.edited(v) }
    }
    Component {
        id: moodEdit
        MoodFieldEdit { level: registry.field.level; onEdited: (v) => registry.edited(v) }
    }
    Component {
        id: selectEdit
        SelectFieldEdit { options: registry.field.options; onEdited: (v) => registry.edited(v) }
    }
    Component {
        id: multiEdit
        MultiSelectFieldEdit { options: registry.field.options; chosen: registry.field.chosen; onEdited: (v) => registry.edited(v) }
    }
    Component {
        id: checkEdit
        CheckFieldEdit { value: registry.field.value; onEdited: (v) => registry.edited(v) }
    }
}
