import QtQuick
import QtQuick.Controls
import Quarn

// The vertical scroller of one wall page (18 px on the left, clear of the comments tab on the
// right, 16 top, 24 bottom). Its position is kept
// in `positions` under `scrollKey` while the body lives, so it never shows on another page.
Flickable {
    id: page
    property string scrollKey
    property var positions: null
    default property alias content: inner.data

    // A page the pager built ahead takes no focus or input until it slides into view, and is
    // hidden while it rests beside the view, so a screen reader is not told it shows. A drag
    // shows it from its first pixel in view.
    readonly property bool inView: !ListView.view || (x + width > ListView.view.contentX + 0.5
                                                      && x < ListView.view.contentX + ListView.view.width - 0.5)
    enabled: inView
    visible: inView
    clip: true
    contentWidth: width
    contentHeight: inner.implicitHeight + 16 + 24
    boundsBehavior: Flickable.StopAtBounds
    flickableDirection: Flickable.VerticalFlick
    ScrollBar.vertical: ScrollBar { policy: page.contentHeight > page.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }

    // The wheel scrolls the page, never the pager.
    WheelHandler {
        acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
        orientation: Qt.Vertical
        onWheel: (event) => {
            const max = Math.max(0, page.contentHeight - page.height)
            page.contentY = Math.max(0, Math.min(max, page.contentY - event.angleDelta.y / 2))
        }
    }

    // The comments tab (60 wide) floats over the page's right edge, where any line of the page
    // may scroll under it: the content ends clear of it.
    readonly property int rightInset: 60 + 8

    Column {
        id: inner
        x: 18
        y: 16
        width: page.width - 18 - page.rightInset
    }

    function _restore() {
        if (!positions || scrollKey === "" || positions[scrollKey] === undefined) return
        contentY = Math.min(positions[scrollKey], Math.max(0, contentHeight - height))
    }
    onContentYChanged: if (positions && scrollKey !== "" && !_restoring) positions[scrollKey] = contentY
    property bool _restoring: false
    onContentHeightChanged: { _restoring = true; _restore(); _restoring = false }
    Component.onCompleted: {
        _restoring = true; _restore(); _restoring = false
        // A page the pager lets go mid-move is deleted once the pager rests.
        const pager = ListView.view as RecordPager
        if (pager) pager.holdDeletion(page)
    }
}
