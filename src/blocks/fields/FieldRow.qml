import QtQuick
import Quarn

// One read-only field row: the label on the left, the value text (or `valueItem`) right-aligned
// in the rest of the width. Long values wrap inside the row.
Item {
    id: row
    property string label
    property string value
    property Component valueItem: null

    implicitHeight: Math.max(labelText.implicitHeight, valueLoader.item ? (valueLoader.item as Item).implicitHeight : 0,
                             valueText.visible ? valueText.implicitHeight : 0) + 8
    implicitWidth: 200

    StyledText {
        id: labelText
        y: 4
        width: Math.min(implicitWidth, row.width * 0.45)
        text: row.label
        textStyle: ({ size: 14, weight: 400, color: "#8C000000" })
        elide: Text.ElideRight
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    StyledText {
        id: valueText
        visible: row.valueItem === null
        y: 4
        anchors.right: parent.right
        width: row.width - labelText.width - 12
        horizontalAlignment: Text.AlignRight
        wrapMode: Text.WrapAnywhere
        text: row.value
        textStyle: ({ size: 14, weight: 500, color: "#E6000000" })
        Accessible.role: Accessible.StaticText
        Accessible.name: row.label + " " + text
    }
    Loader {
        id: valueLoader
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: row.valueItem
    }
}
