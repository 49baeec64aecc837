import QtQuick
import Quarn

// Any number of choices; a tap reports the chosen list with that option removed or appended.
OptionChipsEdit {
    property var chosen: []
    signal edited(var value)
    objectName: "multiSelectFieldEdit"
    onChipTapped: (value) => edited(FieldEditRules.toggled(chosen, value))
}
