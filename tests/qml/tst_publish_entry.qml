import QtQuick
import QtTest
import Quarn
import QuarnTest

// The post button's entry: the outcome reaches QML, the progress flag guards it, and the draft's
// media rows follow the draft.
TestCase {
    name: "PublishEntry"

    SignalSpy { id: finished; target: PublishController; signalName: "postFinished" }

    function test_outcomes() {
        PublishController.startCompose(true)
        compare(PublishController.visibility, 1)
        PublishController.post("s1")
        finished.wait(5000)
        compare(finished.signalArguments[0][0], PublishController.NothingPosted)
        compare(PublishProgress.busy, false)

        PublishController.setContent("hello")
        PublishController.post("s1")
        if (finished.count < 2) finished.wait(5000)
        // The fake has no "/content" route: its reason ("Not found") is the text.
        compare(finished.signalArguments[1][0], PublishController.Failed)
        compare(finished.signalArguments[1][1], "Not found")
        compare(PublishProgress.busy, false)
        compare(PublishController.content, "hello")
    }

    function test_mediaRows() {
        PublishController.startCompose(false)
        PublishController.setAssets(2, ["/tmp/a.jpg", "/tmp/b.jpg", "/tmp/a.jpg"])
        compare(PublishController.media.count, 2)
        PublishController.setBlockValue("level", 3)
        compare(PublishController.blockData.level, 3)
        PublishController.setBlockValue("level", null)
        verify(PublishController.blockData.level === undefined)
        PublishController.startCompose(false)
        compare(PublishController.media.count, 0)
    }
}
