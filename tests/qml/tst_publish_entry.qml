import QtQuick
import QtTest
import Quarn
import QuarnTest

// The draft as QML reads and writes it: the media rows follow the draft, card values arrive
// whole.
TestCase {
    name: "PublishEntry"

    function test_mediaRows() {
        PublishController.startCompose(false)
        PublishController.setAssets(2, ["/tmp/a.jpg", "/tmp/b.jpg", "/tmp/a.jpg"])
        compare(PublishController.media.count, 2)
        PublishController.setBlockValue("level", 3)
        compare(PublishController.blockData.level, 3)
        PublishController.setBlockValue("level", null)
        verify(PublishController.blockData.level === undefined)
        // Lists and objects from JS arrive whole, whole numbers as integers.
        PublishController.setBlockValue("items", [{ text: "milk", done: false }, 2.0])
        compare(PublishController.blockData.items[0].text, "milk")
        compare(PublishController.blockData.items[0].done, false)
        compare(PublishController.blockData.items[1], 2)
        PublishController.startCompose(false)
        compare(PublishController.media.count, 0)
    }
}
