import QtQuick
import Quarn

// Opens a records timeline sheet: showRecordsTimelineSheet(context, opener, args, title, header)
// returns the sheet's promise. The named opener picks the loader ("myPosts", ...). The sheet is
// built from its own file, so it keeps working when the page that opened it is rebuilt.
QtObject {
    function showRecordsTimelineSheet(context, name, args, title, header) {
        return SharedViews.showAppSheetOf(context, Qt.resolvedUrl("RecordsTimelineSheet.qml"),
                                          { title: title, opener: name, args: args || ({}), header: header || null })
    }
    // The same with a header of its own file (`headerUrl`) built inside the sheet.
    function showRecordsTimelineSheetWithHeader(context, name, args, title, headerUrl, headerProperties) {
        return SharedViews.showAppSheetOf(context, Qt.resolvedUrl("RecordsTimelineSheet.qml"),
                                          { title: title, opener: name, args: args || ({}),
                                            headerUrl: headerUrl, headerProperties: headerProperties || ({}) })
    }
}
