import QtQuick
import QtQuick.Controls
import QtTest
import Quarn
import QuarnTest

// The matter bar, the launch sheet, the vote panel and the inline vote editor at 508 × 438
// against the fake service.
TestCase {
    id: testCase
    name: "MatterViews"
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
    // The texts of the text items shown under `item`, popups in the overlay included.
    function shownTexts(item, out) {
        out = out || []
        if (!item || !item.visible || item.opacity === 0) return out
        if (typeof item.text === "string" && item.textFormat !== undefined && item.text !== "") out.push(item.text)
        const kids = item.children || []
        for (let i = 0; i < kids.length; ++i) shownTexts(kids[i], out)
        return out
    }
    // Each picture is of the view in both languages: the Chinese one must show Chinese texts that
    // the English one does not (the record's own texts aside).
    function render(name) {
        const shown = {}
        for (const lang of ["en", "zh"]) {
            RecordDriver.setLanguage(lang)
            wait(30)
            shown[lang] = shownTexts(testCase).concat(shownTexts(Overlay.overlay))
            const path = RecordDriver.renderPath(name + "_" + lang)
            if (path !== "") grabImage(testCase).save(path)
        }
        RecordDriver.setLanguage("en")
        const own = shown.zh.filter(function(t) { return /[\u4e00-\u9fff]/.test(t) && shown.en.indexOf(t) < 0 })
        verify(own.length > 0, name + ": no Chinese text in " + shown.zh.join("|"))
    }
    function rec(fields) {
        const base = { id: "r1", user_id: "1002", team_id: "t1", content: "Run 5 km every morning",
                       created_time: "2026-12-16T01:05:00Z", user_nickname: "Zhou Yi", block_type: 0, file_type: 1,
                       joinable: true, matter_kind: 0, participate_count: 0 }
        for (const k in fields) base[k] = fields[k]
        return base
    }
    function voteRec(fields) {
        const options = [{ key: "o0", label: "Hotpot" }, { key: "o1", label: "Noodles" },
                         { key: "o2", label: "Dumplings, and a very long label that must end with an ellipsis on one line" }]
        const base = { id: "v1", content: "Team lunch on Friday: where?", block_type: 24, matter_kind: 2,
                       block_data: JSON.stringify({ options: options }) }
        for (const k in fields) base[k] = fields[k]
        return rec(base)
    }
    function card(fields) {
        const c = memberCard.createObject(testCase, { width: 508, height: 438,
                                                      record: RecordDriver.record(JSON.stringify(fields)) })
        verify(c)
        return c
    }

    Component { id: memberCard; MemberCard {} }
    Component { id: launchOpener; MatterLaunchOpener {} }
    Component {
        id: editorHost
        Rectangle {
            objectName: "editorHost"
            width: 508; height: 438
            color: "white"
            property alias editor: ed
            VoteInlineEditor { id: ed; x: 20; y: 20; width: 468 }
        }
    }

    function init() {
        RecordDriver.answer("GET", "/participate/joined", 200, '{"joined":false}')
        RecordDriver.answer("GET", "/vote", 200, '{"counts":{"o0":1,"o1":2},"total":3,"mine":""}')
        RecordDriver.clearLog()
    }
    function cleanup() {
        RecordDriver.setLanguage("en")
        const popups = Overlay.overlay ? Overlay.overlay.children : []
        for (let i = 0; i < popups.length; ++i) keyClick(Qt.Key_Escape)
        for (let i = testCase.children.length - 1; i >= 0; --i) {
            const c = testCase.children[i]
            if (c.objectName === "memberCard" || c.objectName === "editorHost") c.destroy()
        }
        wait(250)
    }

    // --- the matter bar ---

    function test_barStates_data() {
        return [
            { tag: "nobody", fields: {}, count: "Get it done together", last: false },
            { tag: "three", fields: { participate_count: 3 }, count: "3 people working on it", last: false },
            { tag: "last", fields: { matter_kind: 1, participate_count: 2, matter_last_name: "王磊",
                                     matter_last_text: "<b>第五天</b>，六点四十起床，外面下着小雨 🌧️ and a long tail that has to be cut" },
              count: "2 people keeping it up", last: true },
            { tag: "vote", fields: { matter_kind: 2, participate_count: 2 }, count: "2 people deciding", last: false },
        ]
    }
    function test_barStates(data) {
        const c = card(rec(data.fields))
        const bar = findByName(c, "matterCardBar")
        verify(bar)
        tryCompare(bar, "visible", true)
        compare(findByName(bar, "matterCountText").text, data.count)
        const last = findByName(bar, "matterLastText")
        compare(last.visible, data.last)
        if (data.last) {
            compare(last.textFormat, Text.PlainText)
            compare(last.truncated, true)
        }
        tryVerify(() => RecordDriver.count("GET", "/api/v1/participate/joined") === 1, 2000)
        render("matter_bar_" + data.tag)
    }

    function test_barHiddenWhenNotJoinable() {
        const c = card(rec({ joinable: false, participate_count: 3 }))
        const bar = findByName(c, "matterCardBar")
        compare(bar.visible, false)
        compare(bar.height, 0)
        wait(50)
        compare(RecordDriver.count("GET", "/api/v1/participate/joined"), 0)
    }

    function test_barJoinByKeyboard() {
        RecordDriver.answer("POST", "/participate", 200, "{}", "join")
        const c = card(rec({ participate_count: 3 }))
        const bar = findByName(c, "matterCardBar")
        const pill = findByName(bar, "matterPill")
        tryCompare(bar.model, "pillText", "Lend a hand")
        pill.forceActiveFocus()
        keyClick(Qt.Key_Space)
        keyClick(Qt.Key_Return)  // ignored while the join waits
        tryVerify(() => RecordDriver.held("join") === 1, 2000)
        verify(bar.model.busy)
        RecordDriver.release("join")
        // The joined state itself, not the busy flag beside it: the bar may settle a moment later.
        tryCompare(findByName(bar, "matterPillText"), "text", "Log progress")
        tryCompare(findByName(bar, "matterCountText"), "text", "4 people working on it")
        tryCompare(ToastUtil, "text", "Joined — let's do it together")
        tryCompare(bar.model, "busy", false)
        compare(RecordDriver.count("POST", "/api/v1/participate"), 1)
    }

    // --- the launch sheet ---

    function test_launchSheet() {
        PublishController.startCompose(true)
        const opener = launchOpener.createObject(testCase)
        const c = card(rec({ participate_count: 1 }))
        opener.showMatterLaunchSheet(c)
        wait(300)
        let body = findByName(Overlay.overlay, "matterLaunchBody")
        verify(body)
        verify(findByName(body, "launchChip_-1").chosen)
        render("launch_sheet")
        mouseClick(findByName(body, "launchChip_2"))
        wait(300)
        verify(PublishController.joinable)
        compare(PublishController.matterKind, 2)
        opener.showMatterLaunchSheet(c)
        wait(300)
        body = findByName(Overlay.overlay, "matterLaunchBody")
        verify(findByName(body, "launchChip_2").chosen)
        verify(!findByName(body, "launchChip_-1").chosen)
        render("launch_sheet_vote")
        const chip = findByName(body, "launchChip_-1")
        chip.forceActiveFocus()
        keyClick(Qt.Key_Space)
        wait(300)
        verify(!PublishController.joinable)
        opener.destroy()
    }

    // --- the vote panel ---

    function test_voteCastThenFetch() {
        RecordDriver.answer("POST", "/vote", 200, "{}", "cast")
        RecordDriver.answer("GET", "/vote", 200, '{"counts":{"o0":1,"o1":2,"o2":1},"total":4,"mine":"o2"}')
        const c = card(voteRec({ vote_counts: { o0: 1, o1: 2 }, participate_count: 3,
                                 matter_deadline: "2026-12-18T03:00:00Z" }))
        const panel = findByName(c, "vote_v1")
        verify(panel)
        compare(findByName(panel, "voteFooter").text, "2 days until close")
        render("vote_open_deadline")
        const row = findByName(panel, "voteRow_o2")
        mouseClick(row)
        mouseClick(row)  // a double tap sends once
        tryVerify(() => RecordDriver.held("cast") === 1, 2000)
        compare(RecordDriver.count("GET", "/api/v1/vote"), 0)
        compare(RecordDriver.lastBody("/api/v1/vote"), '{"content_id":"v1","option_key":"o2"}')
        RecordDriver.release("cast")
        tryCompare(panel.model, "busy", false)
        compare(RecordDriver.count("POST", "/api/v1/vote"), 1)
        compare(RecordDriver.count("GET", "/api/v1/vote"), 1)
        compare(findByName(panel, "voteParticipated").text, "4 participated")
        render("vote_own_choice")
    }

    function test_voteStates_data() {
        return [
            { tag: "closed_winner", fields: { joinable: false, vote_counts: { o0: 1, o1: 3, o2: 0 }, vote_mine: "o0" },
              footer: "Closed · “Noodles” won", winners: ["o1"] },
            { tag: "tied", fields: { joinable: false, vote_counts: { o0: 2, o1: 1, o2: 2 } },
              footer: "Closed · tie", winners: ["o0", "o2"] },
            { tag: "nobody", fields: { joinable: false, vote_counts: {} },
              footer: "Closed · no one voted", winners: [] },
        ]
    }
    function test_voteStates(data) {
        const c = card(voteRec(data.fields))
        const panel = findByName(c, "vote_v1")
        compare(findByName(panel, "voteFooter").text, data.footer)
        for (const key of ["o0", "o1", "o2"])
            compare(findByName(findByName(panel, "voteRow_" + key), "voteWinner").visible, data.winners.indexOf(key) >= 0, key)
        mouseClick(findByName(panel, "voteRow_o0"))
        wait(50)
        compare(RecordDriver.count("POST", "/api/v1/vote"), 0)
        render("vote_" + data.tag)
    }

    function test_voteBeforeItsTally() {
        RecordDriver.answer("GET", "/vote", 200, '{"counts":{"o0":1},"total":1}', "tally")
        const c = card(voteRec({}))
        const panel = findByName(c, "vote_v1")
        tryVerify(() => RecordDriver.held("tally") === 1, 2000)
        compare(findByName(panel, "voteFooter").text, "")
        compare(findByName(panel, "voteParticipated").text, "0 participated")
        render("vote_before_tally")
        RecordDriver.release("tally")
        tryCompare(findByName(panel, "voteParticipated"), "text", "1 participated")
    }

    function test_voteFailureToast() {
        RecordDriver.answer("POST", "/vote", 500)
        const c = card(voteRec({ vote_counts: { o0: 1 } }))
        const panel = findByName(c, "vote_v1")
        mouseClick(findByName(panel, "voteRow_o1"))
        tryCompare(panel.model, "busy", false)
        compare(ToastUtil.kind, "fail")
        verify(ToastUtil.text !== "")
        compare(RecordDriver.count("GET", "/api/v1/vote"), 0)
    }

    function test_votePanelGoneBeforeTheAnswer() {
        RecordDriver.answer("POST", "/vote", 500, "", "cast")
        const c = card(voteRec({ vote_counts: { o0: 1 } }))
        mouseClick(findByName(findByName(c, "vote_v1"), "voteRow_o1"))
        tryVerify(() => RecordDriver.held("cast") === 1, 2000)
        const before = ToastUtil.serial
        c.destroy()
        wait(50)
        RecordDriver.release("cast")
        wait(150)
        compare(ToastUtil.serial, before)
    }

    function test_voteWithoutOptionsFetchesTheRecord() {
        RecordDriver.answer("GET", "/content/v1", 200, JSON.stringify({ id: "v1", block_type: 24,
            block_data: JSON.stringify({ options: [{ key: "o0", label: "Yes" }, { key: "o1" }] }) }))
        const c = card(voteRec({ block_data: "{}", vote_counts: { o0: 2 } }))
        const panel = findByName(c, "vote_v1")
        tryCompare(panel.model, "hasOptions", true)
        compare(RecordDriver.count("GET", "/api/v1/content/v1"), 1)
        compare(findByName(findByName(panel, "voteRow_o1"), "voteLabel").text, "o1")
        compare(findByName(findByName(panel, "voteRow_o0"), "votePercent").text, "100%")
    }

    // --- the inline vote editor ---

    function test_inlineEditor() {
        PublishController.startCompose(true)
        PublishController.setJoinable(true, 2)
        const host = editorHost.createObject(testCase)
        const ed = host.editor
        compare(ed.model.count, 2)
        verify(!findByName(ed, "voteRemove_0").visible)
        render("vote_editor_2")
        const first = findByName(ed, "voteOption_0")
        first.forceActiveFocus()
        keyClick(Qt.Key_A)
        compare(JSON.stringify(PublishController.blockData.options), '[{"key":"o0","label":"a"}]')
        for (let i = 0; i < 7; ++i) mouseClick(findByName(ed, "voteAdd"))
        compare(ed.model.count, 8)
        verify(!findByName(ed, "voteAdd").visible)
        verify(findByName(ed, "voteRemove_7").visible)
        findByName(ed, "voteOption_2").forceActiveFocus()
        keyClick(Qt.Key_C)
        compare(JSON.stringify(PublishController.blockData.options), '[{"key":"o0","label":"a"},{"key":"o2","label":"c"}]')
        render("vote_editor_8")
        mouseClick(findByName(ed, "voteRemove_1"))
        compare(ed.model.count, 7)
        compare(JSON.stringify(PublishController.blockData.options), '[{"key":"o0","label":"a"},{"key":"o1","label":"c"}]')
        host.destroy()
        wait(50)
        // Seeded from the draft again when shown anew.
        const again = editorHost.createObject(testCase)
        compare(again.editor.model.count, 2)
        compare(findByName(again.editor, "voteOption_1").text, "c")
    }
}
