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
    EditRegistry {
        width: parent.width
        field: fieldRoot
        onEdited: (v) => fieldRoot.edited(v)
    }
}
