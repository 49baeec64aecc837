import QtQuick
import QtQuick.Controls
import QtTest
import Quarn
import QuarnTest

// The record views at 508 × 438: member cards and wall pages, ticks and likes against the fake
// service, pictures and the viewer, the walls' empty states and paging, the timeline sheet.
TestCase {
    id: testCase
    name: "RecordViews"
    when: windowShown
    visible: true
    width: 508
    height: 438

    function findByName(item, name) {
        if (!item) return null
        if (item.objectName === name) return item
        const kids = item.children || []
        for (let i = 0; i < kids.length; ++i) {
            const f = findByName(kids[i], name)
            if (f) return f
        }
        if (item.contentItem && item.contentItem !== item) return findByName(item.contentItem, name)
        return null
    }
    function findAll(item, name, out) {
        out = out || []
        if (!item) return out
        if (item.objectName === name) out.push(item)
        const kids = item.children || []
        for (let i = 0; i < kids.length; ++i) findAll(kids[i], name, out)
        return out
    }
    // The newest of the items so named in the overlay (closed sheets may linger until collected).
    function lastByName(name) {
        const all = findAll(Overlay.overlay, name)
        return all.length ? all[all.length - 1] : null
    }
    function closeSheets() {
        findAll(Overlay.overlay, "timelineSheet").forEach(function(b) { if (b.sheet && b.sheet.visible) b.sheet.close() })
        wait(300)
    }
    function render(item, name) {
        const path = RecordDriver.renderPath(name)
        if (path === "") return
        wait(50)
        // The window's pixels over the test area, popups included.
        grabImage(testCase).save(path)
    }
    function rec(fields) {
        const base = { id: "r1", user_id: "2002", team_id: "t1", content: "", created_time: "2026-12-16T01:05:00Z",
                       user_nickname: "Zhou Yi", block_type: 0, file_type: 1 }
        for (const k in fields) base[k] = fields[k]
        return base
    }
    function page(fields) {
        const card = memberCard.createObject(testCase, { width: 508, height: 438, record: RecordDriver.record(JSON.stringify(rec(fields))) })
        verify(card)
        return card
    }

    Component { id: memberCard; MemberCard {} }
    Component { id: personalPage; PersonalPage {} }
    Component { id: feedView; SpaceFeedView { width: 508; height: 438 } }
    Component { id: wallView; PersonalWallView { width: 508; height: 438 } }
    Component { id: grid; AdaptiveImages { width: 480 } }
    Component { id: timelineOpener; RecordsTimelineOpener {} }
    Component { id: headerBox; Rectangle { objectName: "timelineHeader"; height: 30; color: "#ECECFB" } }

    function cleanup() {
        RecordDriver.setLanguage("en")
        RecordDriver.signLinks(false)
        // A test that stopped early may leave a sheet or dialog open: close it.
        const popups = Overlay.overlay ? Overlay.overlay.children : []
        for (let i = 0; i < popups.length; ++i) keyClick(Qt.Key_Escape)
        for (let i = testCase.children.length - 1; i >= 0; --i) {
            const c = testCase.children[i]
            if (c.objectName === "memberCard" || c.objectName === "personalPage" || c.objectName === "spaceFeedView"
                || c.objectName === "personalWallView" || c.objectName === "gridHost") c.destroy()
        }
        wait(0)
    }

    // Remote text shows literally and fetches nothing.
    function test_markupIsPlainText() {
        const img = "<b>x</b><img src=\"" + RecordDriver.endpoint + "/evil.png\">"
        const card = page({ content: img, user_nickname: img, block_type: 17,
                            block_data: JSON.stringify({ title: img, review: img }) })
        const text = findByName(card, "recordText")
        compare(text.text, img)
        compare(text.textFormat, Text.PlainText)
        compare(findByName(card, "authorName").text, img)
        wait(200)
        verify(RecordDriver.paths().indexOf("/evil.png") < 0)
        const link = page({ id: "r2", block_type: 23, block_data: JSON.stringify({ url: "https://a.b/c", title: img }) })
        compare(findByName(link, "linkText").text, img)
        render(card, "card_markup_en")
    }

    function test_ownChecklistTicksAndReverts() {
        RecordDriver.answer("PUT", "/content/memo", 500, "", "memo")
        const list = RecordDriver.newList()
        RecordDriver.fill(list, JSON.stringify([rec({ id: "c1", user_id: "1001", block_type: 15,
            block_data: JSON.stringify({ items: [{ text: "Freeze the API", done: true }, { text: "Write the notes", done: false }] }) })]))
        const card = memberCard.createObject(testCase, { width: 508, height: 438, record: RecordPaging.recordAt(list, 0) })
        list.dataChanged.connect(function() { card.record = RecordPaging.recordAt(list, 0) })
        const boxes = findAll(card, "checkBox")
        compare(boxes.length, 2)
        render(card, "card_own_checklist_en")
        mouseClick(boxes[1])
        tryVerify(function() { return RecordDriver.held("memo") === 1 })
        const sent = JSON.parse(RecordDriver.lastBody("/api/v1/content/memo"))
        compare(sent.id, "c1")
        compare(sent.team_id, "t1")
        compare(JSON.parse(sent.block_data).items[1].done, true)
        tryVerify(function() { return findAll(card, "checkBox")[1].children[0].visible })  // ticked at once
        mouseClick(findAll(card, "checkBox")[0])  // waits for the first answer
        wait(50)
        compare(RecordDriver.count("PUT", "/api/v1/content/memo"), 1)
        RecordDriver.release("memo")
        // The failed tick is taken back; the waiting one goes out on top of what is left.
        tryVerify(function() { return !findAll(card, "checkBox")[1].children[0].visible })
        tryCompare(ToastUtil, "text", "Couldn't check it, try again")
        tryVerify(function() { return RecordDriver.count("PUT", "/api/v1/content/memo") === 2 })
        const second = JSON.parse(JSON.parse(RecordDriver.lastBody("/api/v1/content/memo")).block_data)
        compare(second.items[0].done, false)
        compare(second.items[1].done, false)
        RecordDriver.release("memo")
    }

    function test_othersChecklistIsReadOnly() {
        const card = page({ block_type: 15, block_data: JSON.stringify({ items: [{ text: "a", done: false }] }) })
        const before = RecordDriver.count("PUT", "/api/v1/content/memo")
        mouseClick(findAll(card, "checkBox")[0])
        wait(100)
        compare(RecordDriver.count("PUT", "/api/v1/content/memo"), before)
        compare(findByName(card, "myPostsLink").visible, false)
        compare(findByName(card, "deleteControl").visible, false)
    }

    function test_likeRevertsOnFailure() {
        RecordDriver.answer("POST", "/appreciate", 500, "", "like")
        const card = page({ id: "l1", appreciate_count: 2 })
        const like = findByName(card, "likeControl")
        mouseClick(like)
        mouseClick(like)
        tryVerify(function() { return RecordDriver.held("like") === 1 })
        compare(findByName(card, "likeCount").text, "3")
        RecordDriver.release("like")
        tryCompare(findByName(card, "likeCount"), "text", "2")
        compare(RecordDriver.count("POST", "/api/v1/appreciate"), 1)
    }

    function test_deleteDialog() {
        RecordDriver.answer("DELETE", "/content/d1", 200)
        const card = page({ id: "d1", user_id: "1001" })
        const actions = findByName(card, "recordActions")
        let dialog = actions.confirmDelete()
        tryCompare(dialog, "opened", true)
        compare(findByName(dialog.contentItem, "deleteTitle").text, "Delete this record?")
        compare(findByName(dialog.contentItem, "deleteMessage").text, "It will leave the wall, and its comments go with it.")
        render(testCase, "delete_dialog_en")
        keyClick(Qt.Key_Escape)
        wait(300)
        compare(RecordDriver.count("DELETE", "/api/v1/content/d1"), 0)
        RecordDriver.setLanguage("zh")
        dialog = actions.confirmDelete()
        tryCompare(dialog, "opened", true)
        compare(findByName(dialog.contentItem, "deleteConfirm").text, "删除")
        render(testCase, "delete_dialog_zh")
        mouseClick(findByName(dialog.contentItem, "deleteConfirm"))
        tryCompare(ToastUtil, "text", "已删除")
        compare(RecordDriver.count("DELETE", "/api/v1/content/d1"), 1)
    }

    function test_memberCardHeader() {
        const own = page({ user_id: "1001", created_time: "2026-12-16T01:05:00Z" })
        compare(findByName(own, "whenText").text, "09:05")
        verify(findByName(own, "todayBadge").visible)
        verify(findByName(own, "myPostsLink").visible)
        const old = page({ id: "r3", created_time: "2025-03-02T01:05:00Z" })
        compare(findByName(old, "whenText").text, "3.2 09:05")
        compare(findByName(old, "todayBadge").visible, false)
        verify(findByName(old, "emptyRecord").visible)
        render(own, "card_empty_own_en")
    }

    // The goal and privacy pills are built only for a record that shows them, then take their
    // height in the body (the text follows below), and elide to the card's width.
    function test_pillsTakeTheirPlace() {
        const plain = page({ content: "Plain text" })
        compare(findByName(findByName(plain, "goalChip"), "goalChipBody"), null)
        compare(findByName(plain, "goalChip").height, 0)
        plain.destroy()  // the cards have no background: its text would show through the next one's
        const text = "Ship the desktop client"
        const marked = page({ id: "r5", content: text, permissions: 2, okr_from: "2026-12-14T00:00:00Z",
                               okr_to: "2027-01-11T00:00:00Z" })
        const goal = findByName(marked, "goalChip")
        const privacy = findByName(marked, "privacyChip")
        const body = findByName(marked, "recordText")
        tryVerify(() => goal.height > 0 && privacy.height > 0)
        verify(goal.width > 40)
        const below = (item) => item.mapToItem(marked, 0, 0).y
        verify(below(privacy) >= below(goal) + goal.height)
        verify(below(body) >= below(privacy) + privacy.height)
        render(marked, "card_pills_en")
        // Narrower than its text: cut to the body's width.
        marked.width = 110
        tryVerify(() => goal.parent.width < 100 && goal.width <= goal.parent.width && goal.width > 0)
        render(marked, "card_pills_narrow_en")
    }

    function test_pictureGridAndViewer() {
        const a = RecordDriver.picture("a"), b = RecordDriver.picture("exif6"), c = RecordDriver.picture("c")
        const host = grid.createObject(testCase, { objectName: "gridHost", addresses: [a, b, c], deletable: true })
        let deleted = -1
        host.deleteRequested.connect(function(i) { deleted = i })
        tryVerify(function() { const t = findByName(host, "thumb2"); return t && findByName(t, "thumbImage").status === Image.Ready })
        const badge = findByName(findByName(host, "thumb1"), "deleteBadge")
        mouseClick(badge)
        compare(deleted, 1)
        // The EXIF-6 picture (bands left to right, turned) shows upright: red on top.
        const image = findByName(findByName(host, "thumb1"), "thumbImage")
        let grabbed = null
        image.grabToImage(function(r) { grabbed = r.image })
        tryVerify(function() { return grabbed !== null })
        const top = RecordDriver.pixel(grabbed, 42, 6), bottom = RecordDriver.pixel(grabbed, 42, 78)
        verify(top.substr(1, 2) > "a0" && bottom.substr(5, 2) > "a0", top + " " + bottom)

        const viewer = host.openImageViewer([a, b, c], 1)
        verify(viewer)
        verify(host.openImageViewer([a], 0) === null)  // one viewer at a time
        tryCompare(viewer, "opened", true)
        compare(findByName(viewer.contentItem, "viewerCounter").text, "2 / 3")
        render(testCase, "viewer_2_of_3")
        keyClick(Qt.Key_Right)
        tryCompare(findByName(viewer.contentItem, "viewerCounter"), "text", "3 / 3")
        keyClick(Qt.Key_Escape)
        tryVerify(function() { return !MediaViews.viewerOpen })

        const single = host.openImageViewer([a], 0)
        tryCompare(single, "opened", true)
        compare(findByName(single.contentItem, "viewerCounter").visible, false)
        mouseClick(findByName(single.contentItem, "viewerClose"))
        tryVerify(function() { return !MediaViews.viewerOpen })

        // A file deleted from disk shows the pale box.
        verify(RecordDriver.removeFile(c))
        host.addresses = [c]
        tryVerify(function() { const t = findByName(host, "thumb0"); return t && findByName(t, "thumbImage").status === Image.Error })
    }

    // A footprint card without sessions takes no height at all; one with a session keeps 10 px
    // below its view.
    function test_footprintCardHeight_data() {
        return [{ tag: "no sessions", data: {}, empty: true },
                { tag: "sessions of non-objects", data: { sessions: [1, "x"] }, empty: true },
                { tag: "one session", empty: false,
                  data: { sessions: [{ project: "quarn", title: "Feed holders", activeMin: 40,
                                       start: "2026-12-16T01:00:00Z", end: "2026-12-16T01:40:00Z" }] } }]
    }
    function test_footprintCardHeight(data) {
        const card = page({ block_type: 25, content: "After the card", block_data: JSON.stringify(data.data) })
        const footprint = findByName(card, "footprintCard")
        verify(footprint)
        if (data.empty) {
            compare(footprint.height, 0)
        } else {
            verify(footprint.height > 10, "height " + footprint.height)
            compare(footprint.height, footprint.children[0].height + 10)
        }
        if (data.tag === "no sessions") render(card, "card_footprint_empty_en")
    }

    // Pages that go while their pictures' links are signed, or while a picture downloads: the
    // late answers reach no gone page (no download starts for one) and still serve the next page,
    // which reuses the signed link and the downloaded picture instead of asking again.
    function test_destroyedWhileLoading() {
        failOnWarning(/TypeError|ReferenceError|destroyed|Cannot read/)
        const signed = RecordDriver.endpoint + "/signed/gone.jpg"
        RecordDriver.answer("GET", "/oss/read-url", 200, JSON.stringify({ url: signed }), "sign")
        RecordDriver.servePicture("/signed/gone.jpg", "picture")
        RecordDriver.signLinks(true)
        RecordDriver.clearLog()
        function gonePage(i) {
            return page({ id: "g" + i, file_type: 2,
                          files: [{ domain: RecordDriver.endpoint, base_path: "desktop/gone" + i + ".jpg", file_name: "p.jpg" }] })
        }
        const cards = []
        for (let i = 0; i < 5; ++i) cards.push(gonePage(i))
        tryVerify(function() { return RecordDriver.held("sign") === 5 }, 5000)
        cards.forEach(function(c) { c.destroy() })
        wait(0)
        compare(RecordDriver.releaseAll("sign"), 5)
        wait(300)
        compare(RecordDriver.count("GET", "/signed/gone.jpg"), 0)  // no gone page downloads

        // The link signed for a gone page serves the next one; its download outlives it too.
        const again = gonePage(0)
        tryVerify(function() { return RecordDriver.held("picture") === 1 }, 5000)
        compare(RecordDriver.count("GET", "/api/v1/oss/read-url"), 5)
        again.destroy()
        wait(0)
        verify(RecordDriver.release("picture"))
        wait(300)  // downloaded and decoded for no one

        const shown = gonePage(0)
        tryVerify(function() { const t = findByName(shown, "thumbImage"); return t && t.status === Image.Ready }, 5000)
        compare(RecordDriver.count("GET", "/signed/gone.jpg"), 1)
        compare(RecordDriver.count("GET", "/api/v1/oss/read-url"), 5)
        shown.destroy()
    }

    // A page of stored pictures shows each thumbnail and builds no delete badge (only a draft's
    // thumbnails can be removed).
    function test_pagePictures_data() {
        return [{ tag: "en", lang: "en" }, { tag: "zh", lang: "zh" }]
    }
    function test_pagePictures(data) {
        RecordDriver.setLanguage(data.lang)
        const files = []
        for (let i = 0; i < 5; ++i) {
            RecordDriver.servePicture("/desktop/page/p" + i + ".jpg")
            files.push({ domain: RecordDriver.endpoint, base_path: "desktop/page/p" + i + ".jpg", file_name: "p.jpg" })
        }
        const card = page({ id: "pp", file_type: 2, files: files,
                            content: data.lang === "zh" ? "周末去了西湖，拍了几张照片。" : "A weekend by the lake, with a few pictures." })
        tryVerify(function() {
            const thumbs = findAll(card, "thumbImage")
            return thumbs.length === 5 && thumbs.every(function(t) { return t.status === Image.Ready })
        }, 5000)
        wait(200)  // the pale box over a loading picture fades out in 100 ms
        render(card, "card_pictures_" + data.lang)
        compare(findAll(card, "deleteBadge").length, 0)
        card.destroy()
    }

    function test_mediaChips() {
        const voice = page({ file_type: 4, files: [{ domain: "https://h", base_path: "v.m4a", file_name: "v.m4a" }] })
        compare(findByName(voice, "mediaChipText").text, "Voice")
        const video = page({ id: "v2", file_type: 3, files: [{ domain: "", base_path: "f.jpg", file_name: "videoFrame" }] })
        compare(findByName(video, "mediaChipText").text, "Video")
        RecordDriver.setLanguage("zh")
        compare(findByName(video, "mediaChipText").text, "视频")
        render(video, "card_video_chip_zh")
    }

    function test_feedSpinnerPromptAndTurns() {
        const list = RecordDriver.newList()
        const view = feedView.createObject(testCase, { feed: list, count: 0, loading: true })
        let turned = []
        view.pageTurned.connect(function(i) { turned.push(i) })
        verify(findByName(view, "feedSpinner").visible)
        render(view, "feed_spinner_en")
        view.loading = false
        verify(findByName(view, "prompt").visible)
        compare(findByName(view, "promptTitle").text, "No one has posted in this space yet")
        render(view, "feed_prompt_en")
        RecordDriver.setLanguage("zh")
        render(view, "feed_prompt_zh")
        RecordDriver.setLanguage("en")

        view.count = RecordDriver.fill(list, JSON.stringify([rec({ id: "a", user_id: "2001", content: "one" }),
                                               rec({ id: "b", user_id: "2002", content: "two" }),
                                               rec({ id: "c", user_id: "2003", content: "three" })]))
        verify(view.pager.visible)
        wait(50)
        compare(turned.length, 0)  // a new model is no turn
        // A turn by the user (what Left/Right call) is reported; the pager may still be settling
        // on the first page under load, so the turn is repeated until it takes.
        tryVerify(function() {
            if (turned.length === 0 && view.pager.currentIndex === 0) view.pager.turn(1)
            return turned.length === 1
        })
        compare(turned[0], 1)
        view.pager.jumpTo(2)  // a move asked for by the body is no turn
        wait(50)
        compare(turned.length, 1)
    }

    // The pager builds the page beside the one in view ahead of a turn; Tab never reaches it
    // until it slides into view.
    function test_pageBuiltAheadTakesNoFocus() {
        const list = RecordDriver.newList()
        const view = feedView.createObject(testCase, { feed: list, count: 0 })
        view.count = RecordDriver.fill(list, JSON.stringify([rec({ id: "a", user_id: "2001", content: "one" }),
                                               rec({ id: "b", user_id: "2002", content: "two" }),
                                               rec({ id: "c", user_id: "2003", content: "three" })]))
        tryVerify(function() { return findAll(view, "memberCard").length >= 2 })
        function inside(item, page) {
            for (let p = item; p; p = p.parent) if (p === page) return true
            return false
        }
        function checkTabs() {
            const cards = findAll(view, "memberCard")
            let onPage = 0
            view.pager.forceActiveFocus()
            for (let i = 0; i < 10; ++i) {
                keyClick(Qt.Key_Tab)
                const focused = testCase.Window.activeFocusItem
                for (let c = 0; c < cards.length; ++c) {
                    if (!inside(focused, cards[c])) continue
                    compare(cards[c].x, view.pager.contentX, "Tab reached a page out of view")
                    ++onPage
                }
            }
            verify(onPage > 0)
        }
        checkTabs()
        view.pager.turn(1)
        tryVerify(function() { return view.pager.currentIndex === 1 && !view.pager.moving })
        wait(400)
        checkTabs()
    }

    function test_wallStates() {
        const list = RecordDriver.newList()
        const view = wallView.createObject(testCase, { records: list, count: 0, loading: false, loaded: false })
        let turned = [], filters = 0
        view.pageTurned.connect(function(i) { turned.push(i) })
        view.filterTapped.connect(function() { ++filters })
        verify(findByName(view, "wallSpinner").visible)  // before the first load
        render(view, "wall_spinner_en")
        view.loaded = true
        verify(findByName(view, "prompt").visible)
        render(view, "wall_prompt_en")
        view.count = RecordDriver.fill(list, JSON.stringify([rec({ id: "w1", user_id: "1001", content: "first" }),
                                               rec({ id: "w2", user_id: "1001", content: "second" })]))
        tryVerify(function() {
            if (turned.length === 0 && view.pager.currentIndex === 0) view.pager.turn(1)
            return turned.length === 1
        })
        compare(turned[0], 1)
        const filter = findByName(view, "footprintFilter")
        compare(filter.width, 28)  // the icon and a 6-px margin around it take taps
        filter.forceActiveFocus()
        keyClick(Qt.Key_Space)
        compare(filters, 1)
        mouseClick(filter, 2, 2)  // the margin takes taps too
        compare(filters, 2)
        view.pocketOnly = true
        render(view, "wall_filter_on_en")
    }

    function test_timelineSheet() {
        RecordDriver.answer("GET", "/content/memos", 200, JSON.stringify([
            rec({ id: "t1", user_id: "1001", user_nickname: "", user_name: "", content: "  Shipped the <b>viewer</b>  " }),
            rec({ id: "t2", user_id: "1001", user_nickname: "Lin Qiao", block_type: 11, created_time: "2026-03-05T01:00:00Z" })]), "memos")
        const opener = timelineOpener.createObject(testCase)
        const before = RecordDriver.count("GET", "/api/v1/content/memos")
        opener.showRecordsTimelineSheet(testCase, "myPosts", { teamId: "t1" }, "My posts", headerBox)
        tryVerify(function() { return lastByName("timelineSpinner") !== null })
        verify(lastByName("timelineHeader") !== null)
        render(testCase, "timeline_loading_en")
        tryVerify(function() { return RecordDriver.held("memos") === 1 })
        RecordDriver.release("memos")
        tryCompare(lastByName("timelineCount"), "text", "2 records")
        compare(RecordDriver.count("GET", "/api/v1/content/memos"), before + 1)
        const previews = findAll(Overlay.overlay, "timelinePreview")
        compare(previews[0].text, "Shipped the <b>viewer</b>")
        compare(previews[1].text, "[Mood]")
        render(testCase, "timeline_full_en")
        closeSheets()

        RecordDriver.answer("GET", "/content/memos", 500)
        RecordDriver.setLanguage("zh")
        opener.showRecordsTimelineSheet(testCase, "myPosts", { teamId: "t1" }, "我发过的", headerBox)
        // Within the newest sheet only: closed ones may linger in the overlay.
        function shown(name, pred) {
            const sheets = findAll(Overlay.overlay, "timelineSheet")
            return findAll(sheets[sheets.length - 1], name).some(function(m) { return m.visible && pred(m.text) })
        }
        tryVerify(function() { return shown("timelineMessage", function(t) { return t.indexOf("加载失败:") === 0 }) }, 10000)
        verify(!shown("timelineCount", function(t) { return true }))  // no count after a failure
        verify(shown("timelineHeader", function() { return true }))
        render(testCase, "timeline_failed_zh")
        closeSheets()
        wait(300)

        RecordDriver.answer("GET", "/content/memos", 200, "[]")
        RecordDriver.setLanguage("en")
        opener.showRecordsTimelineSheet(testCase, "myPosts", { teamId: "t1" }, "My posts", null)
        tryVerify(function() { return shown("timelineCount", function(t) { return t === "0 records" }) }, 10000)
        verify(shown("timelineMessage", function(t) { return t === "No records yet" }))
        render(testCase, "timeline_empty_en")
        closeSheets()
        wait(300)
        opener.destroy()
    }

    // A long timeline: the sheet stops at 72 % of the window, and a wheel turned over the list
    // scrolls what is below the title while the title line stays where it is.
    function test_timelineTitleStays() {
        const many = []
        for (let i = 0; i < 20; ++i) many.push(rec({ id: "l" + i, user_id: "1001", content: "Entry " + i }))
        RecordDriver.answer("GET", "/content/memos", 200, JSON.stringify(many))
        const opener = timelineOpener.createObject(testCase)
        opener.showRecordsTimelineSheet(testCase, "myPosts", { teamId: "t1" }, "My posts", null)
        tryVerify(function() { const c = lastByName("timelineCount"); return c && c.text === "20 records" }, 10000)
        const body = lastByName("timelineSheet")
        const title = lastByName("timelineTitle")
        const area = lastByName("timelineArea")
        tryVerify(function() { return !body.sheet.enter.running })
        verify(body.sheet.height <= testCase.height * 0.72 + 0.5, "sheet height " + body.sheet.height)
        verify(area.contentHeight > area.height)
        const titleAt = title.mapToItem(null, 0, 0).y
        mouseWheel(area, area.width / 2, area.height / 2, 0, -240)
        tryVerify(function() { return area.contentY > 20 && !area.moving })
        compare(title.mapToItem(null, 0, 0).y, titleAt)
        verify(title.visible)
        render(testCase, "timeline_scrolled_en")
        closeSheets()
        opener.destroy()
    }
}
