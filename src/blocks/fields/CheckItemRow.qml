import QtQuick
import Quarn

// One checklist item: a 16-px box (dark with a white tick when done) and the text, grey and
// struck through when done. Only the box takes taps, and only when `tappable`.
Item {
    id: checkRow
    property string text
    property bool done: false
    property bool tappable: false
    signal toggled()

    implicitHeight: Math.max(20, label.implicitHeight + 6)
    implicitWidth: 200

    Rectangle {
        id: box
        objectName: "checkBox"
        y: 3
        width: 16
        height: 16
        radius: 4
        color: checkRow.done ? "#D9000000" : "transparent"
        border.width: checkRow.done ? 0 : 1.5
        border.color: "#40000000"
        Icon {
            anchors.centerIn: parent
            width: 12
            height: 12
            visible: checkRow.done
            name: "check"
            color: "white"
        }
        MouseArea {
            anchors.fill: parent
            anchors.margins: -6
            enabled: checkRow.tappable
            cursorShape: checkRow.tappable ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: checkRow.toggled()
        }
        FocusOutline { objectName: "checkFocusRing"; anchors.margins: -3; radius: 6; shown: box.activeFocus }
        activeFocusOnTab: checkRow.tappable
        KeyActivation.onActivated: checkRow.toggled()
        Accessible.role: Accessible.CheckBox
        Accessible.checked: checkRow.done
        Accessible.name: checkRow.text
    }
    StyledText {
        id: label
        x: 24
        y: 2
        width: checkRow.width - x
        wrapMode: Text.WrapAnywhere
        text: checkRow.text
        font.strikeout: checkRow.done
        textStyle: ({ size: 14, weight: 400, color: checkRow.done ? "#59000000" : "#E6000000" })
    }
}
