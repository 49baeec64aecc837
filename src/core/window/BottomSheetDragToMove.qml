import QtQuick
import Quarn

// The frame of a bottom sheet: a transparent strip (200 × 44, indented 50) above the child on
// which a drag moves the window; over the whole frame a vertical drag moves the window too, and
// a tap that the child does not take, on the strip as well, closes the sheet (`closeRequested`).
Item {
    id: frame
    default property alias content: body.data
    signal closeRequested()
    implicitWidth: Math.max(250, body.childrenRect.width)
    implicitHeight: strip.height + body.childrenRect.height

    // Beneath the child: taps and vertical drags that the child leaves alone.
    SheetDragGesture {
        id: gesture
        onDragStarted: WindowShell.beginVerticalDrag()
        onDragMoved: WindowShell.dragUpdate()
        onDragFinished: WindowShell.endDrag()
        onTapped: frame.closeRequested()
    }
    MouseArea {
        id: backdrop
        objectName: "sheetBackdrop"
        anchors.fill: parent
        onPressed: mouse => gesture.press(mouse.y)
        onPositionChanged: mouse => gesture.move(mouse.y)
        onReleased: gesture.release()
        onCanceled: gesture.cancel()
    }

    CustomDragToMoveArea {
        id: strip
        objectName: "sheetDragStrip"
        x: 50
        y: 0
        width: 200
        height: 44
        // Takes the press from the frame's gesture, so a drag here moves the window freely and
        // never closes the sheet; a tap still closes it, as anywhere on the frame.
        MouseArea {
            anchors.fill: parent
            onClicked: frame.closeRequested()
        }
    }
    Item {
        id: body
        anchors { left: parent.left; right: parent.right; top: strip.bottom; bottom: parent.bottom }
    }
}
