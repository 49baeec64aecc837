pragma ComponentBehavior: Bound
import QtQuick
import Quarn

// Opens a records timeline sheet: showRecordsTimelineSheet(context, opener, args, title, header)
// returns the sheet's promise. The named opener picks the loader ("myPosts", ...).
QtObject {
    id: launcher
    property string _title
    property string _opener
    property var _args: ({})
    property Component _header: null

    property Component _content: Component {
        RecordsTimelineSheet {
            title: launcher._title
            opener: launcher._opener
            args: launcher._args
            header: launcher._header
        }
    }

    function showRecordsTimelineSheet(context, name, args, title, header) {
        _title = title
        _opener = name
        _args = args || ({})
        _header = header || null
        return SharedViews.showAppSheet(context, _content)
    }
}
