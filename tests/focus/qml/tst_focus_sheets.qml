import QtQuick
import QtQuick.Controls
import QtTest
import Quarn
import QuarnTest

// The pill's sheets where the journeys do not go: a new focus matter launched from the start
// sheet of an empty space, the finished sheet's "Not now" and the pill's finished face, and the
// matter sheet of a matter someone else started.
TestCase {
    id: testCase
    name: "FocusSheets"
    when: windowShown
    visible: true
    width: 508
    height: 438

    Component { id: pillComponent; FocusButton { x: 300; y: 12 } }
    Component { id: barComponent; Item { anchors.fill: parent } }

    // The first visible item in the overlay for which `match` holds.
    function overlayWhere(match) {
        function walk(item) {
            if (!item.visible) return null
            if (match(item)) return item
            for (let i = 0; i < item.children.length; ++i) {
                const f = walk(item.children[i])
                if (f) return f
            }
            return null
        }
        return walk(Overlay.overlay)
    }
    function overlayItem(name) { return overlayWhere(function(item) { return item.objectName === name }) }
    // A visible button in the overlay showing `text`.
    function overlayButton(text) {
        return overlayWhere(function(item) { return item instanceof AbstractButton && item.text === text })
    }
    function opened(name) {
        let found = null
        tryVerify(function() { found = overlayItem(name); return found !== null }, 5000, name + " opened")
        wait(300)  // slid in
        return found
    }
    function render(name) {
        const path = TestDriver.renderPath(name)
        if (path !== "") grabImage(testCase).save(path)
    }
    function newPill() {
        const pill = createTemporaryObject(pillComponent, testCase)
        verify(pill)
        tryVerify(function() { return pill.visible })
        return pill
    }

    function cleanup() {
        const back = overlayItem("focusBack")
        if (back) mouseClick(back)
        for (const name of ["mattersPanel", "focusStartSheet", "focusFinishedSheet", "matterSheetHeader"])
            if (overlayItem(name)) keyClick(Qt.Key_Escape)
        wait(300)
        TestDriver.stopComposing()
        TestDriver.reset()
    }

    // A space without matters: the panel says so; the focus kind opens the start sheet on a new
    // matter with its title field focused. An empty title only toasts; a title and "45 min"
    // create the matter, start 45 minutes in it and open the running view.
    function test_startANewMatter() {
        TestDriver.enterSpace('{"matters": []}')
        TestDriver.answer("POST", "/content", '{"id": "n1"}')
        TestDriver.sessionsLast(45, "n1")
        const pill = newPill()
        compare(pill.model.face, "idle")
        mouseClick(pill)
        opened("mattersPanel")
        compare(overlayItem("mattersEmpty").text, "Nothing happening together in this space yet")
        mouseClick(overlayItem("startKind3"))
        opened("focusStartSheet")
        const input = overlayItem("focusTitleInput")
        verify(input.activeFocus)
        const launch = overlayItem("focusStartButton")
        compare(launch.text, "Launch and start")
        render("focus-start-new-en")

        mouseClick(launch)
        compare(TestDriver.toast(), "Write what you'll focus on first")
        compare(TestDriver.count("POST", "/content"), 0)

        mouseClick(input)
        for (const c of "Report") keyClick(c)
        compare(input.text, "Report")
        mouseClick(overlayButton("45 min"))
        mouseClick(launch)
        opened("focusFinish")
        compare(TestDriver.count("POST", "/content"), 1)
        compare(JSON.parse(TestDriver.lastBody("/content")).content, "Report")
        compare(JSON.parse(TestDriver.lastBody("/focus/enter")).minutes, 45)
        compare(TestDriver.phase(), "running")
        tryCompare(pill.model, "face", "running")
    }

    // The start sheet closed while "Launch and start" waits for the service: the session starts
    // and its full view opens all the same.
    function test_startSheetClosedWhileStarting() {
        TestDriver.enterSpace('{"matters": []}')
        TestDriver.answer("POST", "/content", '{"id": "n2"}')
        TestDriver.holdEnters(25, "n2")
        const pill = newPill()
        mouseClick(pill)
        opened("mattersPanel")
        mouseClick(overlayItem("startKind3"))
        opened("focusStartSheet")
        const input = overlayItem("focusTitleInput")
        mouseClick(input)
        for (const c of "Docs") keyClick(c)
        mouseClick(overlayItem("focusStartButton"))
        tryVerify(function() { return TestDriver.held("enter") === 1 }, 5000, "enter held")
        keyClick(Qt.Key_Escape)
        tryVerify(function() { return overlayItem("focusStartSheet") === null }, 5000, "sheet closed")
        TestDriver.release("enter")
        opened("focusFinish")
        compare(TestDriver.phase(), "running")
    }

    // "Finish this focus" answered once the pill no longer shows (the bar under it gave way):
    // the session ends, and no finished sheet opens over a screen without its pill.
    function test_finishedSheetNeedsThePill() {
        verify(TestDriver.startSession())
        const bar = createTemporaryObject(barComponent, testCase)
        const pill = createTemporaryObject(pillComponent, bar)
        tryVerify(function() { return pill.visible && pill.model.face === "running" })
        mouseClick(pill)
        const finish = opened("focusFinish")
        TestDriver.setHoldLeave(true)
        mouseClick(finish)
        tryVerify(function() { return TestDriver.held("leave") === 1 }, 5000, "leave held")
        bar.visible = false
        TestDriver.release("leave")
        TestDriver.setHoldLeave(false)
        tryVerify(function() { return TestDriver.phase() === "finished" }, 5000, "finished")
        tryVerify(function() { return overlayItem("focusFinish") === null }, 5000, "view closed")
        wait(300)
        compare(overlayItem("focusFinishedSheet"), null)
        bar.visible = true
        mouseClick(pill)  // the finished pill still offers it
        opened("focusFinishedSheet")
    }

    // A finished session's sheet put away with Escape leaves the pill on "Log takeaways", whose
    // tap brings the sheet back; "Not now" ends the session without composing anything.
    function test_notNowAndTheFinishedFace() {
        verify(TestDriver.startSession())
        const pill = newPill()
        tryCompare(pill.model, "face", "running")
        mouseClick(pill)
        mouseClick(opened("focusFinish"))
        opened("focusFinishedSheet")
        compare(overlayItem("finishedTitle").text, "Focused for 1 min")
        keyClick(Qt.Key_Escape)
        tryVerify(function() { return overlayItem("focusFinishedSheet") === null })
        compare(pill.model.face, "finished")
        compare(findChild(pill, "focusPillText").text, "Log takeaways")

        mouseClick(pill)
        opened("focusFinishedSheet")
        render("focus-finished-again-en")
        mouseClick(overlayItem("finishedNotNow"))
        tryVerify(function() { return overlayItem("focusFinishedSheet") === null })
        tryCompare(pill.model, "face", "idle")
        compare(TestDriver.phase(), "idle")
        verify(!TestDriver.composing())
    }

    // Someone else's matter: no "Wrap up"; joining turns the join button into "Joined ✓".
    function test_matterSheetOfAMember() {
        TestDriver.enterSpace(JSON.stringify({ matters: [
            { matter_id: "m5", team_id: "t1", user_id: "2002", title: "Paint the meeting room", kind: 0 }] }))
        TestDriver.answer("GET", "/participate", '{"participants": [{"user_id": "2002"}]}')
        TestDriver.answer("GET", "/participate/joined", '{"joined": false}')
        TestDriver.answer("POST", "/participate", '{}')
        TestDriver.answer("GET", "/content/matter-records", '{"records": []}')
        const pill = newPill()
        mouseClick(pill)
        opened("mattersPanel")
        mouseClick(overlayWhere(function(item) { return item.kindTag !== undefined && item.title === "Paint the meeting room" }))
        opened("matterSheetHeader")
        tryVerify(function() { return overlayItem("joinButton") !== null })
        compare(overlayItem("wrapUpLink"), null)
        compare(overlayItem("participantsCount").text, "1 together")
        render("matter-sheet-member-en")
        mouseClick(overlayItem("joinButton"))
        tryVerify(function() { return overlayItem("joinedPill") !== null })
        compare(overlayItem("joinButton"), null)
        compare(TestDriver.count("POST", "/participate"), 1)
        compare(TestDriver.toast(), "You're in, let's go")
    }
}
