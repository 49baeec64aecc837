import QtQuick
import Quarn

// The keyboard focus mark of a control: a primary outline over its parent, drawn while `shown`
// (the parent's active focus unless bound otherwise).
Rectangle {
    property bool shown: parent ? parent.activeFocus : false
    property real ringWidth: 1.5
    anchors.fill: parent
    color: "transparent"
    border.width: shown ? ringWidth : 0
    border.color: Theme.primary
}
