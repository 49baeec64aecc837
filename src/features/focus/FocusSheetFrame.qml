import QtQuick
import Quarn

// The frame of the focus sheets on the shared bottom sheet: a padded column, at most 72 % of
// the window high (the sheet scrolls what does not fit), closed with Escape.
Column {
    id: frame
    property AppSheet sheet: null
    default property alias body: inner.data
    onSheetChanged: if (sheet) sheet.height = Qt.binding(function() {
        return Math.min(sheet.implicitHeight, sheet.parent ? sheet.parent.height * 0.72 : sheet.implicitHeight)
    })
    function close(value) { if (sheet) sheet.done(value) }

    width: parent ? parent.width : 0
    topPadding: 4
    leftPadding: 20
    rightPadding: 20
    bottomPadding: 18
    readonly property real innerWidth: width - leftPadding - rightPadding
    Keys.onEscapePressed: close(undefined)

    Column {
        id: inner
        width: frame.innerWidth
        spacing: 0
    }
}
