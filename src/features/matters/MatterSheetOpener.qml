import QtQuick
import Quarn

// Opens the matter sheet over the records timeline sheet: the matter's title, the records
// logged to it, and a header with the participants, the vote of a vote matter and the actions.
Item {
    id: opener
    visible: false
    width: 0
    height: 0

    RecordsTimelineOpener { id: timeline }

    // The header is built inside the sheet from its own file: nothing of the sheet belongs to the
    // view that opened it (a record's matter bar lives in a feed page that a reload rebuilds).
    function showMatterSheet(view, matter) {
        if (!matter || !matter.id) return null
        MatterSheetLoaders.prepare()
        return timeline.showRecordsTimelineSheetWithHeader(view, "matterRecords", { id: matter.id }, matter.title || "",
                                                           Qt.resolvedUrl("MatterSheetHeader.qml"), { matter: matter })
    }
}
