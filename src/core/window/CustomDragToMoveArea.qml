import QtQuick
import Quarn

// Dragging anywhere on the child moves the window; the child's own taps still work (the drag
// takes over only once the pointer has travelled past the drag threshold). A double click does
// nothing here, so it never maximises the window.
Item {
    id: area
    default property alias content: holder.data

    Item {
        id: holder
        anchors.fill: parent
    }
    DragHandler {
        id: drag
        target: null
        onActiveChanged: active ? WindowShell.beginDrag() : WindowShell.endDrag()
        onCentroidChanged: if (active) WindowShell.dragUpdate()
    }
}
