import QtQuick
import Quarn

// showGoalPeriodSheet(view, start, goalId, spaceId, end, authorId): what the goal's author
// logged in the space during the goal's days, as a records timeline sheet.
QtObject {
    property RecordsTimelineOpener _timeline: RecordsTimelineOpener {}

    function showGoalPeriodSheet(view, start, goalId, spaceId, end, authorId) {
        return _timeline.showRecordsTimelineSheet(view, "goalPeriod",
            { teamId: spaceId || "", userId: authorId || "", goalId: goalId || "", start: start, end: end },
            L10n.t("What I logged along the way", "这一路记了什么"), null)
    }
}
