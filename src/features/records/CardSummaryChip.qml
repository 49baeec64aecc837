import QtQuick
import Quarn

// The one-line summary of a card without a field view.
RecordPill {
    property RecordViewModel presenter
    objectName: "cardSummaryChip"
    icon: presenter ? presenter.cardIcon : ""
    text: presenter ? presenter.summaryText : ""
}
