import QtQuick
import Quarn

// "Only me" on a record visible to its author alone.
RecordPill {
    property RecordViewModel presenter
    // Through `steps`, which notifies: a record set after the pill was built shows it too.
    readonly property var _steps: presenter ? presenter.steps : []
    objectName: "privacyChip"
    icon: "lock"
    text: _steps.indexOf("privacy") >= 0 ? L10n.t("Only me", "仅自己") : ""
}
