import QtQuick
import Quarn

// The goal pill of a record ("Goal · until 3/2"); tappable on the walls.
RecordPill {
    property RecordViewModel presenter
    objectName: "goalChip"
    icon: "goal"
    text: presenter ? presenter.goalText : ""
}
