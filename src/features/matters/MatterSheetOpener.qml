import QtQuick
import Quarn

// Opens the sheet of a shared matter: showMatterSheet(view, matter). For now the records the
// initiator logged in the matter's space, in the timeline sheet.
QtObject {
    id: opener
    property RecordsTimelineOpener _timeline: RecordsTimelineOpener {}

    function showMatterSheet(view, matter) {
        if (!matter) return null
        return _timeline.showRecordsTimelineSheet(view, "authorRecords",
                                                  { teamId: matter.teamId, userId: matter.userId },
                                                  matter.title, null)
    }
}
