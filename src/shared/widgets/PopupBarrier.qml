import QtQuick
import Quarn

// The dim behind a modal popup (its Overlay.modal), drawn over the popup's host only: inside
// the window frame that is the card, so the shadow margin around it stays clear. The host does
// not move within the window, so its place is read once.
Item {
    id: barrier
    property color color: Qt.rgba(0, 0, 0, 0.25)
    property Item host: null
    readonly property bool _card: host !== null && host.Window.window !== null && SharedViews.isNamedPopupHost(host)

    Rectangle {
        objectName: "barrierArea"
        readonly property point origin: barrier.host ? barrier.host.mapToItem(barrier, 0, 0) : Qt.point(0, 0)
        x: origin.x
        y: origin.y
        width: barrier.host ? barrier.host.width : barrier.width
        height: barrier.host ? barrier.host.height : barrier.height
        radius: barrier._card ? 8 : 0
        color: barrier.color
    }
}
