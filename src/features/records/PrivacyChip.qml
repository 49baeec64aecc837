import QtQuick
import Quarn

// "Only me" on a record visible to its author alone.
RecordPill {
    property RecordViewModel presenter
    objectName: "privacyChip"
    icon: "lock"
    text: presenter && presenter.shows("privacy") ? L10n.t("Only me", "仅自己") : ""
}
