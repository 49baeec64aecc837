import QtQuick

// One full-width page at a time, moved by a swipe, the arrow keys, a jump or a 280-ms
// ease-out-cubic move. `pageSelected` reports a page the user settled on; jumps and moves
// asked for by code report nothing.
ListView {
    id: pager

    // The page the pager rests on (nearest whole page while moving).
    readonly property int page: width > 0 ? Math.round(contentX / width) : 0
    readonly property bool animating: moveAnimation.running
    property int initialPage: 0

    signal pageSelected(int index)
    signal moveFinished()

    function jumpTo(index) {
        moveAnimation.stop()
        if (count === 0) return
        positionViewAtIndex(Math.max(0, Math.min(index, count - 1)), ListView.Beginning)
    }
    // A move further than the next page starts beside its target: sliding past every page
    // between would build each of them in the frames of the move, to show it for a frame or none.
    function animateTo(index) {
        if (count === 0 || width <= 0) return
        index = Math.max(0, Math.min(index, count - 1))
        const from = Math.round(contentX / width)
        moveAnimation.stop()
        if (Math.abs(index - from) > 1) positionViewAtIndex(index + (index > from ? -1 : 1), ListView.Beginning)
        moveAnimation.from = contentX
        moveAnimation.to = index * width
        moveAnimation.start()
    }

    orientation: ListView.Horizontal
    snapMode: ListView.SnapOneItem
    boundsBehavior: Flickable.StopAtBounds
    highlightRangeMode: ListView.NoHighlightRange
    clip: true
    reuseItems: false
    cacheBuffer: width
    keyNavigationEnabled: false
    activeFocusOnTab: count > 1

    Component.onCompleted: if (initialPage > 0) jumpTo(initialPage)
    onMovementEnded: pageSelected(page)

    Keys.onLeftPressed: if (page > 0) { animateTo(page - 1); pageSelected(page - 1) }
    Keys.onRightPressed: if (page < count - 1) { animateTo(page + 1); pageSelected(page + 1) }

    NumberAnimation {
        id: moveAnimation
        target: pager
        property: "contentX"
        duration: 280
        easing.type: Easing.OutCubic
        onFinished: pager.moveFinished()
    }
}
