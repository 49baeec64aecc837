import QtQuick
import Quarn

// Five mood dots of 22 px with the mood word; a tap on dot i reports i.
LevelFieldEdit {
    id: edit
    objectName: "moodFieldEdit"
    Accessible.name: moodDots.word
    MoodScale {
        id: moodDots
        size: 22
        value: edit.level
        tappable: true
        onTapped: (i) => edit.edited(i)
    }
}
