pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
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

    function openImageViewer(list, index) {
        if (!MediaViews.claimViewer()) return null
        const viewer = viewerComponent.createObject(SharedViews.popupHost(grid), { addresses: list, startIndex: index })
        if (!viewer) { MediaViews.releaseViewer(); return null }
        viewer.open()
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

    Component {
        id: viewerComponent
        ImageViewer {}
    }
}
