import QtQuick
import QtQuick.Controls
import QtTest
import Quarn
import QuarnTest

// The shared views: bottom sheet, date dialog, confirmation dialog, avatars and the emoji grid.
TestCase {
    id: testCase
    name: "SharedViews"
    when: windowShown
    visible: true
    width: 508
    height: 438

    Component {
        id: sheetContent
        Column {
            property var sheet
            width: parent ? parent.width : 0
            Button { objectName: "pickSeven"; text: "7"; onClicked: sheet.done(7) }
            Repeater { model: 30; delegate: Rectangle { width: 200; height: 40 } }
        }
    }
    Component { id: userAvatar; UserAvatar {} }
    Component { id: spaceAvatar; SpaceAvatar {} }
    Component { id: field; TextField { width: 200 } }
    Component {
        id: boundField
        Item {
            id: holder
            property string source: "ab"
            readonly property alias edit: edit
            TextField { id: edit; text: holder.source }
        }
    }
    Component { id: emojiGrid; CommonEmojiGrid { y: 45; width: 320; height: 390 } }

    function findByName(item, name) {
        if (item.objectName === name) return item
        for (let i = 0; i < item.children.length; ++i) {
            const f = findByName(item.children[i], name)
            if (f) return f
        }
        return null
    }
    // A press on the barrier right after the popup opened (the second press of the double click
    // that opened it) keeps it open; a later one closes it.
    function pressOutside(stillOpen) {
        mouseClick(testCase, 5, 5)
        wait(50)
        verify(stillOpen(), "the second press of a double click closed the popup")
        wait(SharedViews.doubleClickInterval())
        mouseClick(testCase, 5, 5)
    }
    function sheetBarrier() {
        // The modal barrier lives in the window's overlay.
        const ov = Overlay.overlay
        return findByName(ov, "sheetBarrier")
    }

    function test_sheetClosesWithValueOrNone() {
        let value = "unset"
        SharedViews.showAppSheet(testCase, sheetContent, 0.5).then(function(v) { value = v })
        tryVerify(function() { return findByName(Overlay.overlay, "pickSeven") !== null })
        compare(sheetBarrier().color.a.toFixed(2), "0.50")
        mouseClick(findByName(Overlay.overlay, "pickSeven"))
        tryVerify(function() { return value === 7 })

        let dismissed = "unset"
        SharedViews.showAppSheet(testCase, sheetContent).then(function(v) { dismissed = v })
        tryVerify(function() { return sheetBarrier() !== null })
        compare(sheetBarrier().color.a.toFixed(2), "0.25")
        pressOutside(function() { return dismissed === "unset" })
        tryVerify(function() { return dismissed === undefined })
    }

    function test_datePicker() {
        let picked = "unset"
        SharedViews.showCleanDatePicker(testCase, new Date(2026, 11, 3), new Date(2026, 11, 16), new Date(2026, 11, 20))
            .then(function(d) { picked = d })
        tryVerify(function() { return findByName(Overlay.overlay, "day18") !== null })
        // Outside the limits: not selectable; there is no month before or after to go to.
        verify(!findByName(Overlay.overlay, "day2").enabled)
        verify(!findByName(Overlay.overlay, "day21").enabled)
        verify(!findByName(Overlay.overlay, "previousMonth").enabled)
        verify(!findByName(Overlay.overlay, "nextMonth").enabled)
        const path = TestDriver.renderPath("date-picker")
        if (path !== "") { wait(300); grabImage(testCase).save(path) }
        mouseClick(findByName(Overlay.overlay, "day18"))
        tryVerify(function() { return picked !== "unset" })
        compare(picked.getFullYear(), 2026)
        compare(picked.getMonth(), 11)
        compare(picked.getDate(), 18)

        let dismissed = "unset"
        SharedViews.showCleanDatePicker(testCase, new Date(2026, 0, 1), new Date(2026, 5, 1), new Date(2026, 11, 31))
            .then(function(d) { dismissed = d })
        tryVerify(function() { return findByName(Overlay.overlay, "day1") !== null })
        pressOutside(function() { return dismissed === "unset" })
        tryVerify(function() { return dismissed === null })
    }

    function openConfirmation(action) {
        SharedViews.showConfirmationDialog(testCase, "Others won't see it", action, "Delete this comment")
        tryVerify(function() { return findByName(Overlay.overlay, "confirmationOk") !== null })
        // Open once the focus is on Cancel (so Enter alone never confirms).
        tryVerify(function() { return findByName(Overlay.overlay, "confirmationCancel").activeFocus })
    }
    function confirmationGone() {
        return findByName(Overlay.overlay, "confirmationOk") === null
    }

    function test_confirmation_data() {
        return [
            { tag: "OK runs the action once", how: "ok", runs: 1 },
            { tag: "OK pressed twice still runs it once", how: "okTwice", runs: 1 },
            { tag: "Cancel runs nothing", how: "cancel", runs: 0 },
            { tag: "Escape is Cancel", how: "escape", runs: 0 },
            { tag: "the barrier runs nothing", how: "barrier", runs: 0 },
        ]
    }
    function test_confirmation(data) {
        let runs = 0
        openConfirmation(function() { ++runs })
        compare(findByName(Overlay.overlay, "confirmationTitle").text, "Delete this comment")
        compare(findByName(Overlay.overlay, "confirmationMessage").text, "Others won't see it")
        const ok = findByName(Overlay.overlay, "confirmationOk")
        if (data.how === "ok") {
            mouseClick(ok)
        } else if (data.how === "okTwice") {
            mouseClick(ok)
            mouseClick(ok)
        } else if (data.how === "cancel") {
            mouseClick(findByName(Overlay.overlay, "confirmationCancel"))
        } else if (data.how === "escape") {
            keyClick(Qt.Key_Escape)
        } else {
            pressOutside(function() { return !confirmationGone() })
        }
        tryVerify(confirmationGone)
        compare(runs, data.runs)
    }

    function test_confirmationStartsTheActionWithoutWaiting() {
        // An action that never settles (a request left hanging) does not hold the dialog open,
        // and one that throws still closes it.
        let started = 0
        openConfirmation(function() { ++started; return new Promise(function() {}) })
        mouseClick(findByName(Overlay.overlay, "confirmationOk"))
        tryVerify(confirmationGone)
        compare(started, 1)
        openConfirmation(function() { throw new Error("boom") })
        ignoreWarning(new RegExp("confirmation action failed"))
        mouseClick(findByName(Overlay.overlay, "confirmationOk"))
        tryVerify(confirmationGone)
    }

    function test_confirmationTexts_data() {
        return [
            { tag: "en", lang: "en", cancel: "Cancel", ok: "OK" },
            { tag: "zh", lang: "zh", cancel: "取消", ok: "确定" },
        ]
    }
    function test_confirmationTexts(data) {
        TestDriver.setLanguage(data.lang)
        openConfirmation(null)
        compare(findByName(Overlay.overlay, "confirmationCancel").text, data.cancel)
        compare(findByName(Overlay.overlay, "confirmationOk").text, data.ok)
        const path = TestDriver.renderPath("confirmation-" + data.lang)
        if (path !== "") grabImage(testCase).save(path)
        keyClick(Qt.Key_Return)
        tryVerify(confirmationGone)
        TestDriver.setLanguage("en")
    }

    function test_avatarFallback_data() {
        return [
            { tag: "round 26", round: true, size: 26, name: "  Amy", glyph: "A", radius: 13 },
            { tag: "square", round: false, size: 26, name: "😊Bo", glyph: "B", radius: 12 },
            { tag: "no name", round: false, size: 40, name: "", glyph: "友", radius: 12 },
        ]
    }
    function test_avatarFallback(data) {
        const a = createTemporaryObject(userAvatar, testCase, { name: data.name, size: data.size, round: data.round })
        compare(a.radius, data.radius)
        compare(findChild(a, "avatarGlyph").text, data.glyph)
        compare(findChild(a, "avatarGlyph").font.pixelSize, Math.floor(data.size * 0.42))
        verify(findChild(a, "avatarFallback").visible)
        compare(findChild(a, "avatarPicture"), null)  // built only for a picture
    }

    function test_spaceAvatar() {
        const a = createTemporaryObject(spaceAvatar, testCase, { name: "研发组", size: 40 })
        compare(a.radius, 8)
        compare(findChild(a, "avatarGlyph").text, "研")
        compare(findChild(a, "avatarGlyph").font.pixelSize, 16)
        const empty = createTemporaryObject(spaceAvatar, testCase, { name: " ", size: 40 })
        compare(findChild(empty, "avatarGlyph").text, "空")
        // A stored picture replaces the glyph.
        const pictured = createTemporaryObject(spaceAvatar, testCase,
                                               { name: "x", size: 40, avatar: "https://cdn.example/a.png" })
        verify(findChild(pictured, "avatarPicture").visible)
        compare(findChild(pictured, "avatarFallback"), null)
        // Losing the picture brings the glyph back.
        pictured.avatar = null
        verify(findChild(pictured, "avatarGlyph") !== null)
        tryVerify(() => findChild(pictured, "avatarPicture") === null)
    }

    function test_emojiGridInsertsAtTheCaret() {
        const f = createTemporaryObject(field, testCase, { text: "ab" })
        let changed = ""
        const grid = createTemporaryObject(emojiGrid, testCase, { field: f })
        grid.emojiInserted.connect(function(t) { changed = t })
        f.cursorPosition = 1
        const thumbs = SharedViews.commonEmojis.indexOf("👍")
        verify(thumbs >= 0)
        mouseClick(findChild(grid, "emoji" + thumbs))
        compare(f.text, "a👍b")
        compare(f.cursorPosition, 3)
        compare(changed, "a👍b")

        f.text = "abc"
        f.select(1, 2)
        mouseClick(findChild(grid, "emoji0"))
        compare(f.text, "a😀c")
        compare(f.cursorPosition, 3)
        // The field's text stays bound: a later change of its source still shows.
        const bound = createTemporaryObject(boundField, testCase)
        grid.field = bound.edit
        bound.edit.cursorPosition = 2
        mouseClick(findChild(grid, "emoji0"))
        compare(bound.edit.text, "ab😀")
        bound.source = "next"
        compare(bound.edit.text, "next")
        const path = TestDriver.renderPath("emoji-grid")
        if (path !== "") grabImage(grid).save(path)
    }
}
