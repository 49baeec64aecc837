import QtQuick
import Quarn

// Five stars of 30 px; a tap on star i reports i (tapping the same star reports it again).
LevelFieldEdit {
    id: edit
    objectName: "ratingFieldEdit"
    Accessible.name: level + " / 5"
    StarRow {
        size: 30
        value: edit.level
        tappable: true
        onTapped: (i) => edit.edited(i)
    }
}
