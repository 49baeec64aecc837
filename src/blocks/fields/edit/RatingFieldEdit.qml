import QtQuick
import Quarn

// Five stars of 30 px; a tap on star i reports i (tapping the same star reports it again).
// Left and right move the rating from the keyboard.
FocusScope {
    id: edit
    property int level: 0
    signal edited(var value)

    objectName: "ratingFieldEdit"
    implicitWidth: stars.implicitWidth + 8
    implicitHeight: stars.implicitHeight + 8
    activeFocusOnTab: true
    Accessible.role: Accessible.Slider
    Accessible.name: level + " / 5"
    Keys.onLeftPressed: if (level > 1) edited(level - 1)
    Keys.onRightPressed: edited(Math.min(5, level + 1))
    Keys.onSpacePressed: edited(Math.max(1, level))

    Rectangle { anchors.fill: parent; radius: 8; color: "transparent"; border.width: edit.activeFocus ? 1.5 : 0; border.color: Theme.primary }
    StarRow {
        id: stars
        x: 4; y: 4
        size: 30
        value: edit.level
        tappable: true
        onTapped: (i) => edit.edited(i)
    }
}
