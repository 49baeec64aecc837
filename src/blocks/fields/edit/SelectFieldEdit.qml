import QtQuick
import Quarn

// One choice among the options; a tap reports the chip's value (again when already chosen).
OptionChipsEdit {
    signal edited(var value)
    objectName: "selectFieldEdit"
    onChipTapped: (value) => edited(value)
}
