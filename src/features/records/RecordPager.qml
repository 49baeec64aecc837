import QtQuick
import Quarn

// The sideways pager of a wall: one page per record, swipes and Left/Right turn pages, the
// wheel scrolls the page inside. `pageMoved(index)` reports a page the user turned to.
ListView {
    id: pager
    property var scrollPositions: ({})
    signal pageMoved(int index)
    signal goalTapped(var record)
    // The end of a move asked for by animateTo.
    signal moveFinished()

    orientation: ListView.Horizontal
    snapMode: ListView.SnapOneItem
    highlightRangeMode: ListView.StrictlyEnforceRange
    highlightMoveDuration: 280
    highlightMoveVelocity: -1
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    focus: true
    // The pages beside the one in view are built ahead, a slice per frame, so a turn finds its
    // page ready instead of building it inside the frame; pages further off are destroyed. They
    // are built from the window's next frame on: the first frame with this pager waits for its
    // page in view alone (the next page, touching the view's right edge, counts as in view
    // without the pixel taken off).
    cacheBuffer: _buildsAhead ? width : 0
    displayMarginEnd: _buildsAhead ? 0 : -1
    property bool _buildsAhead: false
    Connections {
        target: pager.Window.window
        enabled: !pager._buildsAhead && target !== null
        function onFrameSwapped() { pager._buildsAhead = true }
    }
    keyNavigationEnabled: false
    // Only turns by the user report a page: not a new model, not a programmatic move.
    property bool _userTurn: false
    onCurrentIndexChanged: if (moving || _userTurn) pageMoved(currentIndex)
    Keys.onLeftPressed: turn(-1)
    Keys.onRightPressed: turn(1)

    function turn(step) {
        const next = Math.max(0, Math.min(count - 1, currentIndex + step))
        if (next === currentIndex) return
        _userTurn = true
        currentIndex = next
        _userTurn = false
    }

    // Shows page `index` at once, reporting nothing.
    function jumpTo(index) {
        if (moveAnimation.running) {
            moveAnimation.stop()
            moveFinished()
        }
        if (count === 0) return
        const at = Math.max(0, Math.min(count - 1, index))
        positionViewAtIndex(at, ListView.Beginning)
        currentIndex = at
    }

    // Moves to `index` over 280 ms with an ease-out-cubic curve. A move further than the next
    // page starts beside its target: sliding past every page between would build each of them
    // in the frames of the move, to show it for a frame or none.
    function animateTo(index) {
        if (count === 0 || width <= 0) return
        index = Math.max(0, Math.min(count - 1, index))
        const from = Math.round((contentX - originX) / width)
        if (Math.abs(index - from) > 1) {
            moveAnimation.stop()
            positionViewAtIndex(index + (index > from ? -1 : 1), ListView.Beginning)
        }
        moveAnimation.from = contentX
        const target = index * width + originX
        moveAnimation.to = target
        moveAnimation.targetIndex = index
        moveAnimation.restart()
    }
    // While the pager shows, what it builds ahead takes a small slice after each frame drawn
    // (a page sliding, thumbnails arriving), so no frame waits for a page being built.
    IncubationPace { active: pager.visible && pager.count > 1 }
    // A page let go while the pager moves is torn down once it rests, not in a frame of the move.
    DeletionHold { id: deletionHold; holding: pager.moving || moveAnimation.running }
    // Called by each page once built.
    function holdDeletion(page) { deletionHold.watch(page) }
    NumberAnimation {
        id: moveAnimation
        property int targetIndex: 0
        target: pager
        property: "contentX"
        duration: 280
        easing.type: Easing.OutCubic
        onFinished: {
            pager.currentIndex = targetIndex
            pager.moveFinished()
        }
    }
}
