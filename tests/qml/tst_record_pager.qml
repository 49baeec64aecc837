import QtQuick
import QtTest
import Quarn

// The record pager's moves asked for by code: a far move ends on its page without building the
// pages between, a near one slides there, and neither reports a turned page. Its first frame
// builds the page in view alone; the pages beside it follow after that frame.
TestCase {
    id: testCase
    name: "RecordPager"
    when: windowShown
    visible: true
    width: 508
    height: 438

    Component {
        id: pagerComponent
        RecordPager {
            id: pager
            property var built: []
            width: 508
            height: 400
            model: 40
            delegate: Rectangle {
                required property int index
                width: pager.width
                height: pager.height
                color: index % 2 ? "white" : "#F8F7F3"
                Component.onCompleted: pager.built.push(index)
            }
        }
    }
    SignalSpy { id: finishedSpy; signalName: "moveFinished" }
    SignalSpy { id: movedSpy; signalName: "pageMoved" }

    function makePager() {
        const pager = createTemporaryObject(pagerComponent, testCase)
        finishedSpy.target = pager
        movedSpy.target = pager
        finishedSpy.clear()
        movedSpy.clear()
        waitForRendering(pager)
        return pager
    }

    function test_firstFrameBuildsThePageInViewAlone() {
        const pager = createTemporaryObject(pagerComponent, testCase)
        pager.forceLayout()
        compare(pager.built, [0])
        // After the window's next frame the next page is built ahead, the one after it is not.
        tryVerify(() => pager.built.indexOf(1) >= 0, 2000, "built: " + pager.built)
        wait(200)
        compare(pager.built.indexOf(3), -1, "built: " + pager.built)
    }

    function test_moves_data() {
        return [
            { tag: "far forward", start: 0, to: 30 },
            { tag: "far back", start: 30, to: 2 },
            { tag: "next page", start: 5, to: 6 },
            { tag: "previous page", start: 5, to: 4 },
            { tag: "past the end", start: 0, to: 99 }
        ]
    }
    function test_moves(data) {
        const pager = makePager()
        pager.jumpTo(data.start)
        waitForRendering(pager)
        wait(100)
        const end = Math.min(data.to, pager.count - 1)
        pager.built = []
        pager.animateTo(data.to)
        finishedSpy.wait(2000)
        compare(pager.currentIndex, end)
        compare(pager.contentX, end * pager.width + pager.originX)
        compare(movedSpy.count, 0)
        // Nothing was built on the way but pages near the target (the one the move starts
        // from and those built ahead around it) and the neighbours of the start.
        const far = pager.built.filter(i => Math.abs(i - end) > 2 && Math.abs(i - data.start) > 1)
        compare(far, [], "built on the way: " + pager.built)
    }
}
