import QtQuick
import Quarn

// One field of the card form: its label in small grey text above its editor.
Column {
    id: fieldRoot
    property string key
    property string label
    property string editor
    property string unit
    property string hint
    property string valueText
    property string numberText
    property int level: 0
    property string dateText
    property var options: []
    property var chosen: []
    property var value
    signal edited(var value)

    spacing: 6
    StyledText {
        width: parent.width
        text: fieldRoot.label
        elide: Text.ElideRight
        textStyle: ({ size: 13, weight: 500, color: "#8C000000" })
    }
    // The editor of the field's kind (`editor`, from FieldEditRules.editorFor); the loaded editor
    // stays as long as the kind does, so typed text and focus survive new values.
    Loader {
        id: registry
        objectName: "editor_" + fieldRoot.key
        width: parent.width
        height: item ? (item as Item).implicitHeight : 0
        sourceComponent: {
            switch (fieldRoot.editor) {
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
            TextFieldEdit { label: fieldRoot.label; valueText: fieldRoot.valueText; onEdited: (v) => fieldRoot.edited(v) }
        }
        Component {
            id: numberEdit
            NumberFieldEdit { label: fieldRoot.label; unit: fieldRoot.unit; numberText: fieldRoot.numberText; onEdited: (v) => fieldRoot.edited(v) }
        }
        Component {
            id: dateEdit
            DateFieldEdit { dateText: fieldRoot.dateText; value: fieldRoot.value; onEdited: (v) => fieldRoot.edited(v) }
        }
        Component {
            id: ratingEdit
            RatingFieldEdit { level: fieldRoot.level; onEdited: (v) => fieldRoot.edited(v) }
        }
        Component {
            id: moodEdit
            MoodFieldEdit { level: fieldRoot.level; onEdited: (v) => fieldRoot.edited(v) }
        }
        Component {
            id: selectEdit
            SelectFieldEdit { options: fieldRoot.options; onEdited: (v) => fieldRoot.edited(v) }
        }
        Component {
            id: multiEdit
            MultiSelectFieldEdit { options: fieldRoot.options; chosen: fieldRoot.chosen; onEdited: (v) => fieldRoot.edited(v) }
        }
        Component {
            id: checkEdit
            CheckFieldEdit { value: fieldRoot.value; onEdited: (v) => fieldRoot.edited(v) }
        }
    }
}
