import QtQuick
import Quarn

// A filled tile with the stored day ("yyyy-MM-dd") or "Pick a date"; a tap opens the date picker
// and a picked day is reported as ISO text of its midnight.
Rectangle {
    id: tile
    property string dateText
    property var value
    property bool picking: false
    signal edited(var value)

    objectName: "dateFieldEdit"
    implicitHeight: 40
    radius: Theme.fieldRadius
    color: Theme.fieldFill
    border.width: activeFocus ? 1.5 : 0
    border.color: Theme.primary
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: shown.text

    function pick() {
        if (picking) return
        const promise = FieldEditRules.pickDate(tile, value)
        if (!promise) return
        picking = true
        promise.then((day) => {
            if (!tile) return
            tile.picking = false
            if (day) tile.edited(FieldEditRules.isoOf(day))
        })
    }

    StyledText {
        id: shown
        anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
        text: tile.dateText !== "" ? tile.dateText : L10n.t("Pick a date", "选择日期")
        textStyle: Theme.bodyLarge
        color: tile.dateText !== "" ? Theme.textPrimary : Theme.hintColor
    }
    Icon {
        anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
        width: 16; height: 16
        name: "chevron-down"
        color: Theme.textTertiary
    }
    MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: tile.pick() }
    KeyActivation.onActivated: pick()
}
