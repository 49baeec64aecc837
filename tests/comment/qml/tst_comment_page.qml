import QtQuick
import QtQuick.Controls
import QtTest
import Quarn
import QuarnTest

// The comment screen over the real comment holders and a scripted fake service.
TestCase {
    id: testCase
    name: "CommentPage"
    when: windowShown
    visible: true
    width: 508
    height: 438

    Component { id: pageComponent; CommentPage { width: 508; height: 438 } }
    Component { id: bellComponent; PartnerBell { x: 200; y: 10 } }
    // As the root view places it: over the popups.
    Component { id: toastComponent; ToastHost { z: 1000000; width: 508; height: 438 } }

    function find(item, name) {
        return item ? findChild(item, name) : null
    }
    function render(item, name) {
        const path = TestDriver.renderPath(name)
        if (!path) return
        let done = false
        item.grabToImage(function(r) { r.saveToFile(path); done = true }, Qt.size(508, 438))
        tryVerify(function() { return done })
    }
    // Items of the dialogs opened over the window.
    function overlayItem(name) {
        function walk(item) {
            if (item.objectName === name) return item
            for (let i = 0; i < item.children.length; ++i) {
                const f = walk(item.children[i])
                if (f) return f
            }
            return null
        }
        return walk(Overlay.overlay)
    }
    function renderWindow(name) {
        const path = TestDriver.renderPath(name)
        if (path) grabImage(testCase).save(path)
    }
    function makePage(props) {
        const p = createTemporaryObject(pageComponent, testCase, props || {})
        verify(p)
        return p
    }
    function card(page, id) {
        const row = page.pageModel.indexOf(id)
        page.list.positionViewAtIndex(row, ListView.Beginning)
        return page.list.itemAtIndex(row)
    }

    function init() {
        TestDriver.setFocused(true)
        TestDriver.setFailPosts(false)
        TestDriver.setHoldTops(false)
        TestDriver.setLanguage("en")
    }

    function test_postOnceAndKeepDraftOnFailure() {
        TestDriver.seed(3, 0)
        TestDriver.open("r1")
        const page = makePage()
        const post = find(page, "postButton")
        mouseClick(post)
        compare(TestDriver.count("POST", "/comment"), 0)  // empty input refused
        page.input.text = "hello"
        mouseClick(post)
        mouseClick(post)
        tryVerify(function() { return TestDriver.held("post") === 1 })
        compare(TestDriver.held("post"), 1)
        TestDriver.release("post")
        tryCompare(page.input, "text", "")

        // A failed reply keeps the text and the reply hint.
        page.replyTo("c1", "c1", true)
        const hint = find(page, "commentHint")
        compare(hint.text, "Reply to N-u1...")
        verify(hint.visible)
        compare(hint.textFormat, Text.PlainText)
        compare(page.input.placeholderText, "")
        page.input.text = "draft"
        TestDriver.setFailPosts(true)
        mouseClick(post)
        tryVerify(function() { return TestDriver.held("post") === 1 })
        TestDriver.release("post")
        tryVerify(function() { return !page.pageModel.sending })
        compare(page.input.text, "draft")
        verify(page.pageModel.isReply)
        compare(hint.text, "Reply to N-u1...")
        verify(!hint.visible)  // the kept text hides it
        render(page, "comment_failed_post_en")
        verify(JSON.parse(TestDriver.lastPostBody()).reply_comment_id === "c1")
    }

    function test_enterNeverSends() {
        TestDriver.seed(1, 0)
        TestDriver.open("r2")
        const page = makePage()
        page.input.forceActiveFocus()
        page.input.text = "typed"
        const before = TestDriver.count("POST", "/comment")
        keyClick(Qt.Key_Return)
        compare(TestDriver.count("POST", "/comment"), before)
        keyClick(Qt.Key_Tab)
        verify(find(page, "postButton").activeFocus || find(page, "emojiButton").activeFocus)
    }

    function test_deleteOnlyOwnAndReplyLine() {
        TestDriver.seed(5, 0)               // c4 is mine
        TestDriver.addReply("c0", "r-a", "u2", "first")
        TestDriver.addReply("c0", "r-b", "me", "second")
        TestDriver.open("r3")
        const page = makePage()
        tryVerify(function() { return page.list.count === 5 })
        verify(!find(card(page, "c0"), "deleteComment").visible)
        verify(find(card(page, "c4"), "deleteComment").visible)
        page.pageModel.loadReplies("c0")
        tryVerify(function() { return find(card(page, "c0"), "reply_r-b") !== null })
        const c0 = card(page, "c0")
        verify(!find(find(c0, "reply_r-a"), "deleteReply").visible)
        verify(find(find(c0, "reply_r-b"), "deleteReply").visible)
        // The reply to a reply names the top-level author.
        compare(find(find(c0, "reply_r-b"), "replyTarget").text, "N-u1")
        compare(find(c0, "collapseReplies").text, "Collapse 2 replies")
        // Cancel leaves the reply; OK deletes it once.
        mouseClick(find(find(c0, "reply_r-b"), "deleteReply"))
        tryVerify(function() { return overlayItem("confirmationCancel") !== null })
        compare(overlayItem("confirmationTitle").text, "Delete this reply")
        compare(overlayItem("confirmationMessage").text, "Others won't be able to see this reply after it's deleted")
        mouseClick(overlayItem("confirmationCancel"))
        tryVerify(function() { return overlayItem("confirmationOk") === null })
        compare(TestDriver.count("DELETE", "/comment"), 0)
        mouseClick(find(find(c0, "reply_r-b"), "deleteReply"))
        tryVerify(function() { return overlayItem("confirmationCancel") !== null && overlayItem("confirmationCancel").activeFocus })
        renderWindow("comment_delete_confirm_en")
        mouseClick(overlayItem("confirmationOk"))
        tryVerify(function() { return find(card(page, "c0"), "reply_r-b") === null })
        const q = TestDriver.count("DELETE", "/comment")
        compare(q, 1)
    }

    // A preference change (the tray's animation mode) takes the screen back to "/home", but only
    // while it is the face in front.
    function test_preferenceChangeLeavesForHome_data() {
        return [
            { tag: "in front", shown: true, location: "/home" },
            { tag: "behind the flip", shown: false, location: "/comment" },
        ]
    }
    function test_preferenceChangeLeavesForHome(data) {
        TestDriver.seed(1, 0)
        TestDriver.open("r9")
        TestDriver.signInForRoutes()
        TestDriver.go("/comment")
        compare(TestDriver.location(), "/comment")
        makePage({ shown: data.shown })
        TestDriver.toggleSwitchEffect()
        compare(TestDriver.location(), data.location)
    }

    function test_capsuleAndReveal() {
        TestDriver.seed(60, 3)
        TestDriver.open("r4")
        const page = makePage()
        const capsule = find(page, "newCapsule")
        tryVerify(function() { return capsule.visible })
        compare(find(page, "capsuleText").text, "1/3 new")
        compare(page.pageModel.highlightId, "c0")
        mouseClick(find(page, "capsuleUp"))
        compare(find(page, "capsuleText").text, "1/3 new")
        mouseClick(find(page, "capsuleDown"))
        compare(page.pageModel.highlightId, "c1")
        wait(400)
        const c1 = page.list.itemAtIndex(1)
        verify(c1)
        const top = c1.mapToItem(page.list, 0, 0).y
        fuzzyCompare(top, page.list.height * 0.15, 2)
        render(page, "comment_capsule_en")

        // A distant comment (loaded later) is reached.
        page.pageModel.loadMoreTop()
        tryVerify(function() { return page.list.count === 40 })
        page.reveal(38)
        wait(400)
        verify(page.list.itemAtIndex(38))
        const y = page.list.itemAtIndex(38).mapToItem(page.list, 0, 0).y
        verify(y >= 0 && y < page.list.height)
    }

    function test_noSecondAutoLocate() {
        TestDriver.seed(10, 2)
        const page = makePage()
        TestDriver.open("A")
        tryCompare(page.pageModel, "highlightId", "c0")
        TestDriver.seed(10, 0)
        TestDriver.open("B")
        tryCompare(page.pageModel, "highlightId", "")
        TestDriver.seed(10, 2)
        TestDriver.open("A")
        wait(50)
        compare(page.pageModel.highlightId, "")
        verify(find(page, "newCapsule").visible === (page.pageModel.newCount > 0))
    }

    function test_polling() {
        TestDriver.seed(2, 0)
        TestDriver.open("r5")
        TestDriver.setFocused(false)
        const page = makePage({ shown: true })
        const base = TestDriver.count("GET", "/comment/top")
        TestDriver.advance(20000)
        compare(TestDriver.count("GET", "/comment/top"), base)
        TestDriver.setFocused(true)
        tryVerify(function() { return TestDriver.count("GET", "/comment/top") === base + 1 })
        compare(TestDriver.count("GET", "/comment/top"), base + 1)
        TestDriver.advance(5000)
        tryVerify(function() { return TestDriver.count("GET", "/comment/top") === base + 2 })
        // Behind the flip: no polls.
        page.shown = false
        TestDriver.advance(20000)
        wait(50)
        compare(TestDriver.count("GET", "/comment/top"), base + 2)
    }

    function test_markupShownLiterally() {
        TestDriver.seed(0, 0)
        TestDriver.addComment("m1", "u1", "<b>hi</b> <img src=\"https://example.org/x.png\">")
        TestDriver.addComment("m2", "u1", "这是一条很长的中文评论，用来检查换行是否正常，内容需要足够长才能换到第二行甚至第三行，看看行高是否舒服。🎉")
        TestDriver.open("r6")
        const page = makePage()
        tryVerify(function() { return page.list.count === 2 })
        const text = find(card(page, "m1"), "commentText")
        compare(text.textFormat, Text.PlainText)
        compare(text.text, "<b>hi</b> <img src=\"https://example.org/x.png\">")
        render(page, "comment_markup_en")
        TestDriver.setLanguage("zh")
        render(page, "comment_markup_zh")
    }

    function test_modesAndEmpty() {
        TestDriver.seed(0, 0)
        TestDriver.open("r7")
        const page = makePage({ switchEffect: true })
        verify(find(page, "emptyText").visible)
        verify(find(page, "flipTab").visible)
        verify(!find(page, "backButton").visible)
        render(page, "comment_empty_flip_en")
        TestDriver.setLanguage("zh")
        render(page, "comment_empty_flip_zh")
        page.switchEffect = false
        verify(!find(page, "flipTab").visible)
        verify(find(page, "backButton").visible)
        page.emojiOpen = true
        wait(300)
        render(page, "comment_emoji_zh")
        page.input.forceActiveFocus()
        verify(!page.emojiOpen)
    }

    function test_threadsRendered() {
        TestDriver.seed(4, 1)
        for (let i = 0; i < 14; ++i) TestDriver.addReply("c1", "t" + i, i % 2 ? "u3" : "me", "Reply number " + i)
        TestDriver.addReply("c2", "s0", "u2", "only one")
        TestDriver.open("r8")
        const page = makePage()
        tryVerify(function() { return page.list.count === 4 })
        compare(find(card(page, "c1"), "showReplies").text, "Show 14 replies")
        page.pageModel.loadReplies("c1")
        tryVerify(function() { return find(card(page, "c1"), "moreReplies").visible })
        page.list.positionViewAtBeginning()
        wait(100)
        render(page, "comment_threads_en")
        TestDriver.setLanguage("zh")
        page.replyTo("c1", "t1", true)
        render(page, "comment_reply_mode_zh")
    }

    function test_firstPageOnItsWay() {
        TestDriver.setHoldTops(true)
        TestDriver.seed(3, 0)
        TestDriver.openWithoutWaiting("r20")
        const page = makePage()
        tryVerify(function() { return TestDriver.held("tops") === 1 })
        verify(find(page, "emptyText").visible)
        render(page, "comment_first_page_on_its_way_en")
        TestDriver.setLanguage("zh")
        render(page, "comment_first_page_on_its_way_zh")
        TestDriver.setHoldTops(false)
        TestDriver.release("tops")
        tryVerify(function() { return page.list.count === 3 })
        verify(!find(page, "emptyText").visible)
    }

    // A drag that starts on a card scrolls the list: the card's tap area gives way to it.
    function test_dragOnACardScrolls() {
        TestDriver.seed(20, 0)
        TestDriver.open("r22")
        const page = makePage()
        compare(page.list.count, 20)
        const c = card(page, "c1")
        page.list.positionViewAtBeginning()
        wait(50)
        verify(page.list.contentY <= page.list.originY + 1)
        mouseDrag(c, c.width / 2, c.height / 2, 0, -200, Qt.LeftButton, Qt.NoModifier, 10)
        tryVerify(function() { return page.list.contentY > page.list.originY + 50 })
    }

    // A finger held far enough down draws the header's still indicator into view above the first
    // comment ("ready"); letting go refreshes, with the header in the list until it is done. The
    // list gives half the travel past its top, less the drag threshold: 70 px of finger leave
    // it short, 150 px reach the 50 px.
    function test_pullDownToRefresh_data() { return [{ tag: "zh" }, { tag: "en" }] }
    function test_pullDownToRefresh(data) {
        TestDriver.setLanguage(data.tag)
        TestDriver.seed(3, 0)
        TestDriver.open("r23")
        const page = makePage()
        compare(page.list.count, 3)
        const first = card(page, "c0")
        const indicator = find(page, "pullIndicator")
        const x = page.width / 2
        const y0 = 120
        function hold(dy) {
            mousePress(page, x, y0)
            for (let d = 10; d <= dy; d += 10) mouseMove(page, x, y0 + d, -1, Qt.LeftButton)
        }

        hold(70)
        compare(page.pullState, "idle")
        verify(!indicator.visible)
        mouseRelease(page, x, y0 + 70)
        tryVerify(function() { return page.list.contentY <= page.list.originY + 0.5 && !page.list.moving })
        compare(page.pullState, "idle")
        const tops = TestDriver.count("GET", "/comment/top")

        hold(150)
        compare(page.pullState, "ready")
        verify(indicator.visible)
        verify(!indicator.running)
        // Whole, between the top of the body and the first comment.
        const at = indicator.mapToItem(page, 0, 0)
        const cardTop = first.mapToItem(page, 0, 0).y
        verify(at.y >= 44, "indicator at " + at.y + " under the title bar")
        verify(at.y + indicator.height <= cardTop, "indicator at " + at.y + " over the card at " + cardTop)
        render(page, "comment_pull_ready_" + data.tag)

        TestDriver.setHoldTops(true)
        mouseRelease(page, x, y0 + 150)
        tryCompare(page, "pullState", "refreshing")
        tryVerify(function() { return TestDriver.held("tops") === 1 })
        compare(TestDriver.count("GET", "/comment/top"), tops + 1)
        verify(indicator.running)
        tryVerify(function() { return !page.list.moving })
        verify(indicator.mapToItem(page, 0, 0).y + indicator.height <= first.mapToItem(page, 0, 0).y)
        TestDriver.setHoldTops(false)
        TestDriver.release("tops")
        tryCompare(page, "pullState", "done")
        render(page, "comment_pull_done_" + data.tag)
        // The outcome shown, the header leaves the flow and the first comment is at the top again.
        const restAt = first.mapToItem(page, 0, 0).y
        TestDriver.advance(600)
        tryCompare(page, "pullState", "idle")
        tryVerify(function() { return first.mapToItem(page, 0, 0).y === restAt - 50 && !page.list.moving },
                  1000, "the first comment at " + first.mapToItem(page, 0, 0).y)
    }

    // The footer follows the page loads only: other changes of the list leave it as it is.
    function test_footerFollowsTheLoads() {
        TestDriver.seed(25, 0)
        TestDriver.open("r21")
        const page = makePage()
        compare(page.list.count, 20)
        TestDriver.setHoldTops(true)
        page.list.positionViewAtEnd()
        tryVerify(function() { return TestDriver.held("tops") === 1 })
        compare(page.footerState, "loading")
        verify(find(page, "footerIndicator").visible)  // the footer after the last comment
        page.replyTo("c1", "c1", false)
        compare(page.footerState, "loading")
        TestDriver.setHoldTops(false)
        TestDriver.release("tops")
        tryVerify(function() { return page.list.count === 25 })
        tryCompare(page, "footerState", "noMore")
        TestDriver.addComment("n1", "u1", "after the end")
        TestDriver.advance(5000)       // a silent reload brings it
        tryVerify(function() { return page.pageModel.indexOf("n1") >= 0 })
        compare(page.footerState, "noMore")
    }

    function test_bellStates() {
        const bell = createTemporaryObject(bellComponent, testCase)
        verify(bell)
        const toasts = createTemporaryObject(toastComponent, Overlay.overlay)
        verify(toasts)
        renderWindow("bell_no_notices_en")
        const icon = find(bell, "bellIcon")
        const dot = find(bell, "bellDot")
        compare(bell.notices.count, 0)
        verify(!dot.visible)
        compare(icon.color.a.toFixed(2), "0.35")
        TestDriver.liveReply("u7", "r9", "A long snippet that goes on and on to check that the row cuts it with an ellipsis at the end")
        tryVerify(function() { return dot.visible })
        compare(icon.color.a.toFixed(2), "0.55")
        renderWindow("bell_unread_en")
        TestDriver.markRead("c|true|r9")
        tryVerify(function() { return !dot.visible })
        compare(icon.color.a.toFixed(2), "0.55")
        renderWindow("bell_all_read_en")
        TestDriver.liveReply("u8", "r10", "")
        mouseClick(bell)
        tryVerify(function() { return find(Overlay.overlay, "noticesSheet") !== null })
        wait(300)
        render(Overlay.overlay.parent, "bell_sheet_en")
        const sheet = find(Overlay.overlay, "noticesSheet")
        tryVerify(function() { return find(sheet, "noticesList").count === 2 })
        const list = find(sheet, "noticesList")
        tryVerify(function() { return list.itemAtIndex(0) !== null })
        const row = list.itemAtIndex(0)
        compare(row.noticeKey, "c|true|r10")
        compare(find(row, "noticeSuffix").text, " replied to you")
        compare(find(row, "noticeName").font.weight, Font.Bold)
        compare(find(row, "noticeName").textFormat, Text.PlainText)
        // The space is not joined: a toast, the sheet stays and the notice stays unread.
        mouseClick(row)
        wait(100)
        verify(find(Overlay.overlay, "noticesSheet") !== null)
        compare(find(row, "noticeName").font.weight, Font.Bold)
        const toast = find(toasts, "toast")
        tryVerify(function() { return toast.opacity === 1 })
        render(Overlay.overlay.parent, "bell_sheet_unknown_space_en")
        sheet.sheet.done(false)
        tryVerify(function() { return !sheet.sheet || !sheet.sheet.visible })
        wait(250)
    }
}
