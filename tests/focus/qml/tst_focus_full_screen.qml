import QtQuick
import QtQuick.Controls
import QtTest
import Quarn
import QuarnTest

// The full-window focus view opened from the running pill.
TestCase {
    id: testCase
    name: "FocusFullScreen"
    when: windowShown
    visible: true
    width: 508
    height: 438

    Component { id: pillComponent; FocusButton { x: 300; y: 12 } }

    function overlayItem(name) {
        function walk(item) {
            if (item.objectName === name && item.visible) return item
            for (let i = 0; i < item.children.length; ++i) {
                const f = walk(item.children[i])
                if (f) return f
            }
            return null
        }
        return walk(Overlay.overlay)
    }

    function cleanup() {
        TestDriver.setHoldLeave(false)
        TestDriver.reset()
    }

    // The back arrow while "Finish this focus" waits for the service: the view closes at once,
    // and the finished sheet still follows the answer.
    function test_backWhileFinishing() {
        verify(TestDriver.startSession())
        const pill = createTemporaryObject(pillComponent, testCase)
        verify(pill)
        tryVerify(function() { return pill.visible && pill.model.face === "running" })
        mouseClick(pill)
        let finish = null
        tryVerify(function() { finish = overlayItem("focusFinish"); return finish !== null })
        wait(300)  // faded in
        TestDriver.setHoldLeave(true)
        mouseClick(finish)
        tryVerify(function() { return TestDriver.held("leave") === 1 })
        mouseClick(overlayItem("focusBack"))
        tryVerify(function() { return overlayItem("focusFinish") === null })
        compare(overlayItem("focusFinishedSheet"), null)
        TestDriver.release("leave")
        tryVerify(function() { return overlayItem("focusFinishedSheet") !== null })
        compare(TestDriver.phase(), "finished")
    }
}
