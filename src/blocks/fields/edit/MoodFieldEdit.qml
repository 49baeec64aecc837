import QtQuick
import Quarn

// Five mood dots of 22 px with the mood word; a tap on dot i reports i.
FocusScope {
    id: edit
    property int level: 0
    signal edited(var value)

    objectName: "moodFieldEdit"
    implicitWidth: moodDots.implicitWidth + 8
    implicitHeight: moodDots.implicitHeight + 8
    activeFocusOnTab: true
    Accessible.role: Accessible.Slider
    Accessible.name: moodDots.word
    Keys.onLeftPressed: if (level > 1) edited(level - 1)
    Keys.onRightPressed: edited(Math.min(5, level + 1))
    Keys.onSpacePressed: edited(Math.max(1, level))

    Rectangle { anchors.fill: parent; radius: 8; color: "transparent"; border.width: edit.activeFocus ? 1.5 : 0; border.color: Theme.primary }
    MoodScale {
        id: moodDots
        x: 4; y: 4
        size: 22
        value: edit.level
        tappable: true
        onTapped: (i) => edit.edited(i)
    }
}
