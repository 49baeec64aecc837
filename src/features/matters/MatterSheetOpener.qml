pragma ComponentBehavior: Bound
import QtQuick
import Quarn

// Opens the matter sheet over the records timeline sheet: the matter's title, the records
// logged to it, and a header with the participants, the vote of a vote matter and the actions.
Item {
    id: opener
    visible: false
    width: 0
    height: 0
    property var _matter: ({})

    RecordsTimelineOpener { id: timeline }

    Component {
        id: headerComponent
        MatterSheetHeader { matter: opener._matter }
    }

    function showMatterSheet(view, matter) {
        if (!matter || !matter.id) return null
        MatterSheetLoaders.prepare()
        _matter = matter
        return timeline.showRecordsTimelineSheet(view, "matterRecords", { id: matter.id }, matter.title || "", headerComponent)
    }
}
