import QtQuick
import QtQuick.Layouts
import Quarn

// One 52-px row of the settings card: the label at the left; the row's control, given as its
// child, places itself at the right (or fills the row when the whole row is the control).
Item {
    id: row
    property string label: ""
    Layout.fillWidth: true
    implicitHeight: 52

    StyledText {
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        textStyle: Theme.bodyLarge
        text: row.label
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
