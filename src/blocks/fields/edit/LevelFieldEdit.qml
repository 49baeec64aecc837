import QtQuick
import Quarn

// A level from 1 to 5 picked on a row of five marks (the stars of a rating, the dots of a mood):
// the marks are the content, a tap on one reports its number through `edited`; Left and Right
// move the level from the keyboard and Space takes it (at least 1).
FocusScope {
    id: edit
    property int level: 0
    signal edited(var value)
    default property alias marks: holder.data

    implicitWidth: holder.width + 8
    implicitHeight: holder.height + 8
    activeFocusOnTab: true
    Accessible.role: Accessible.Slider
    Keys.onLeftPressed: if (level > 1) edited(level - 1)
    Keys.onRightPressed: edited(Math.min(5, level + 1))
    Keys.onSpacePressed: edited(Math.max(1, level))

    FocusOutline { radius: 8; shown: edit.activeFocus }
    Item {
        id: holder
        x: 4; y: 4
        width: childrenRect.width
        height: childrenRect.height
    }
}
