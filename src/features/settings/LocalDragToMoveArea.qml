import QtQuick
import QtQuick.Window

// Stand-in for the window shell's CustomDragToMoveArea until it lands: a drag that starts
// anywhere on the content moves the window; taps still reach the content.
Item {
    id: area
    default property alias content: holder.data

    Item {
        id: holder
        anchors.fill: parent
    }
    DragHandler {
        target: null
        grabPermissions: PointerHandler.CanTakeOverFromAnything
        onActiveChanged: if (active && area.Window.window) area.Window.window.startSystemMove()
    }
}
