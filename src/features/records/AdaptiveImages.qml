pragma ComponentBehavior: Bound
import QtQuick
import Quarn

// The pictures of a record or a draft as a wrapping grid of thumbnails, 6 px apart; a tap opens
// the image viewer. With `deletable`, each thumbnail has a delete badge that emits
// deleteRequested with its index in `addresses`.
Flow {
    id: grid
    property var addresses: []
    property bool deletable: false
    signal deleteRequested(int index)

    spacing: 6
    visible: addresses.length > 0
    height: visible ? implicitHeight : 0

    // The viewer is built from its own file, so it keeps working when the page that opened it
    // is rebuilt (a reload of the feed under it).
    function openImageViewer(list, index) {
        if (!MediaViews.claimViewer()) return null
        const viewer = SharedViews.openPopup(grid, Qt.resolvedUrl("ImageViewer.qml"), { addresses: list, startIndex: index })
        if (!viewer) MediaViews.releaseViewer()
        return viewer
    }

    Repeater {
        model: grid.addresses.length
        delegate: MediaThumb {
            required property int index
            objectName: "thumb" + index
            addresses: grid.addresses
            // The thumbnail's place in the list given to the grid.
            position: index
            deletable: grid.deletable
            onOpened: (i) => grid.openImageViewer(grid.addresses, i)
            onDeleteRequested: (i) => grid.deleteRequested(i)
        }
    }
}
