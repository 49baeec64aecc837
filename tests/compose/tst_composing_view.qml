import QtQuick
import QtQuick.Controls
import QtTest
import Quarn
import QuarnTest

Item {
    id: root
    width: 508
    height: 438

    Component {
        id: viewComponent
        Rectangle {
            width: 508
            height: 438
            color: "white"
            property alias view: composing
            EditorBodyModel { id: bodyModel }
            ComposingView { id: composing; anchors.fill: parent; bodyModel: bodyModel }
        }
    }

    function findNamed(item, name) {
        if (!item) return null
        if (item.objectName === name) return item
        const kids = item.children || []
        for (let i = 0; i < kids.length; ++i) {
            const found = findNamed(kids[i], name)
            if (found) return found
        }
        if (item.contentItem && item.contentItem !== item) return findNamed(item.contentItem, name)
        return null
    }
    function findAll(item, name, out, seen) {
        seen = seen || []
        if (!item || seen.indexOf(item) >= 0) return out
        seen.push(item)
        if (item.objectName === name) out.push(item)
        const kids = item.children || []
        for (let i = 0; i < kids.length; ++i) findAll(kids[i], name, out, seen)
        if (item.contentItem) findAll(item.contentItem, name, out, seen)
        return out
    }

    TestCase {
        id: tc
        name: "ComposingView"
        when: windowShown

        function render(item, name) {
            const path = ComposeDriver.renderPath(name)
            if (path === "") return
            waitForRendering(item)
            const img = grabImage(item)
            img.save(path)
        }
        function open() {
            const page = createTemporaryObject(viewComponent, root)
            verify(page)
            waitForRendering(page)
            return page
        }
        function cleanup() { ComposeDriver.setLanguage("en") }

        // Typing keeps the draft equal to the field; focusing registers the field as the edit
        // target; a text changed elsewhere while focused does not overwrite the field.
        function test_textField() {
            PublishController.startCompose(true)
            const page = open()
            const field = findNamed(page, "composeField")
            verify(field)
            compare(field.placeholderText, "Note this moment…")
            field.forceActiveFocus()
            verify(EditorController.editable)
            compare(EditorController.textEditController, field)
            keyClick("h"); keyClick("i")
            compare(PublishController.content, "hi")
            PublishController.setContent("elsewhere")
            compare(field.text, "hi")
        }

        // A tap on empty space focuses the field; the column scrolls even when short.
        function test_tapOnEmptySpaceFocuses() {
            PublishController.startCompose(true)
            const page = open()
            const field = findNamed(page, "composeField")
            root.forceActiveFocus()
            verify(!field.activeFocus)
            mouseClick(page, 250, 400)
            verify(field.activeFocus)
            const flick = findNamed(page, "composeScroll")
            verify(flick.contentHeight >= flick.height - 38)
            compare(flick.flickableDirection, Flickable.VerticalFlick)
        }

        function test_goalAndMatterLines_data() {
            return [{ tag: "en", lang: "en", goal: "Set as goal · 12.16–12.31", matter: "Start · Keep it up together", control: "21-day stretch" },
                    { tag: "zh", lang: "zh", goal: "发成目标 · 12.16–12.31", matter: "发起 · 一起坚持", control: "一段 21 天" }]
        }
        function test_goalAndMatterLines(data) {
            ComposeDriver.setLanguage(data.lang)
            PublishController.startCompose(true)
            PublishController.setContent(data.lang === "zh" ? "今天把解析器的测试补齐了，明天接着做登录。" : "Finished the parser tests today; login flow next.")
            PublishController.setGoal(true, new Date(2026, 11, 16), new Date(2026, 11, 31, 23, 59))
            const page = open()
            compare(findNamed(page, "okrText").text, data.goal)
            // A matter and a goal exclude each other in the draft; show the matter line next.
            render(page, "compose_goal_" + data.lang)
            PublishController.setJoinable(true, 1)
            compare(findNamed(page, "matterText").text, data.matter)
            const control = findNamed(page, "matterControl")
            compare(control.text, data.control)
            PublishController.setBlockType(11)
            PublishController.setBlockValue("mood", 4)
            waitForRendering(page)
            render(page, "compose_matter_mood_" + data.lang)
            // The stretch menu opens at the pointer; 30 days from 16 December is 15 January.
            mousePress(control, 5, 5)
            mouseRelease(control, 5, 5)
            const item30 = findMenuItem(page.view, "streak30")
            verify(item30, "the 30-day item")
            tryVerify(() => item30.visible)
            mouseClick(item30)
            compare(PublishController.matterDeadline.getFullYear(), 2027)
            compare(PublishController.matterDeadline.getMonth(), 0)
            compare(PublishController.matterDeadline.getDate(), 15)
            compare(PublishController.matterDeadline.getHours(), 23)
            compare(control.text, data.lang === "zh" ? "一段 30 天" : "30-day stretch")
            mouseClick(findNamed(page, "matterClose"))
            verify(!PublishController.joinable)
            verify(!findNamed(page, "matterLine").visible)
        }
        function findMenuItem(view, name) {
            const menu = view.streakMenu
            for (let i = 0; i < menu.count; ++i) {
                const it = menu.itemAt(i)
                if (it && it.objectName === name) return it
            }
            return null
        }

        function test_checklistAndPictures_data() {
            return [{ tag: "en", lang: "en" }, { tag: "zh", lang: "zh" }]
        }
        function test_checklistAndPictures(data) {
            ComposeDriver.setLanguage(data.lang)
            PublishController.startCompose(true)
            PublishController.setBlockType(15)
            const words = data.lang === "zh" ? ["买牛奶", "回复评审意见", "整理周报", "修复登录超时的问题并补充测试用例", "预约牙医", "给植物浇水", "备份照片", "读完第三章"]
                                             : ["Buy milk", "Answer the review", "Weekly report", "Fix the login time-out and add the missing test cases for it", "Book the dentist", "Water the plants", "Back up photos", "Finish chapter three"]
            ComposeDriver.setValue("items", JSON.stringify(words.map((w, i) => ({ text: w, done: i % 3 === 0 }))))
            const page = open()
            render(page, "compose_checklist_" + data.lang)
            compare(findAll(page, "checkInput", []).length, 8)

            PublishController.clearBlock()
            PublishController.setContent(data.lang === "zh" ? "周末去了西湖。" : "A weekend by the lake.")
            const pictures = ComposeDriver.makePictures(9)
            PublishController.setAssets(2, pictures)
            waitForRendering(page)
            const thumbs = findAll(page, "deleteBadge", [])
            compare(thumbs.length, 9)
            render(page, "compose_pictures_" + data.lang)
            // Deleting the second thumbnail removes that picture only.
            mouseClick(thumbs[1])
            compare(PublishController.media.count, 8)
            PublishController.setAssets(2, [pictures[1]])
            compare(PublishController.media.count, 9)

            PublishController.setAssets(3, [pictures[0]], true)
            waitForRendering(page)
            verify(findNamed(page, "mediaChip").visible)
            compare(findNamed(page, "mediaChipText").text, data.lang === "zh" ? "视频" : "Video")
            verify(!findNamed(page, "mediaGrid").visible)
            render(page, "compose_video_" + data.lang)
        }

        function test_emptyView_data() {
            return [{ tag: "en", lang: "en" }, { tag: "zh", lang: "zh" }]
        }
        function test_emptyView(data) {
            ComposeDriver.setLanguage(data.lang)
            PublishController.startCompose(true)
            const page = open()
            verify(!findNamed(page, "okrLine").visible)
            verify(!findNamed(page, "matterLine").visible)
            verify(!findNamed(page, "blockSection").visible)
            render(page, "compose_empty_" + data.lang)
        }

        // The vote card shows its option editor; the pill's close icon removes the card.
        function test_voteCardAndClose() {
            PublishController.startCompose(true)
            PublishController.setBlockType(24)
            const page = open()
            verify(findNamed(page, "voteInlineEditor"))
            const close = findNamed(page, "blockClose")
            close.forceActiveFocus()
            keyClick(Qt.Key_Space)
            compare(PublishController.blockType, 0)
            verify(!findNamed(page, "blockSection").visible)
        }
    }

    TestCase {
        name: "FootprintEditor"
        when: windowShown

        function render(item, name) {
            const path = ComposeDriver.renderPath(name)
            if (path === "") return
            waitForRendering(item)
            grabImage(item).save(path)
        }
        function cleanup() { ComposeDriver.setLanguage("en"); ComposeDriver.clearSessions() }

        function test_scanEditRescan_data() {
            return [{ tag: "en", lang: "en", total: "Total 3 sessions · 12m · 2 projects", empty: "No AI sessions found today" },
                    { tag: "zh", lang: "zh", total: "合计 3 个会话 · 12 分 · 2 个项目", empty: "今天还没扫到 AI 会话" }]
        }
        function test_scanEditRescan(data) {
            ComposeDriver.setLanguage(data.lang)
            ComposeDriver.writeSessions(3)
            PublishController.startCompose(false)
            PublishController.setContent(data.lang === "zh" ? "今天的 AI 足迹" : "Today's AI footprint")
            PublishController.setBlockType(25)
            const page = createTemporaryObject(viewComponent, root)
            const spinner = findNamed(page, "footprintSpinner")
            verify(spinner.visible, "the spinner shows while scanning")
            render(page, "footprint_scanning_" + data.lang)
            tryVerify(() => !spinner.visible)
            tryCompare(findNamed(page, "fpTotals"), "text", data.total)
            render(page, "footprint_listed_" + data.lang)
            // A title edit keeps its row, focus and caret; the other rows stay.
            const titles = findAll(page, "fpTitle", [])
            compare(titles.length, 3)
            titles[1].forceActiveFocus()
            titles[1].cursorPosition = titles[1].text.length
            for (let i = 0; i < 5; ++i) keyClick("z")
            verify(titles[1].activeFocus)
            compare(findAll(page, "fpTitle", [])[1], titles[1])
            compare(findAll(page, "fpTitle", [])[0], titles[0])
            verify(PublishController.blockData.sessions[1].title.endsWith("zzzzz"))
            // Removing every session: zero totals and the empty text.
            for (let k = 0; k < 3; ++k) mouseClick(findAll(page, "fpRemove", [])[0])
            compare(PublishController.blockData.sessions.length, 0)
            compare(PublishController.blockData.totals.minutes, 0)
            compare(findNamed(page, "fpTotals").text, data.empty)
            render(page, "footprint_empty_" + data.lang)
            // "Rescan" restores them.
            mouseClick(findNamed(page, "fpRescan"))
            tryCompare(findNamed(page, "fpTotals"), "text", data.total)
            compare(findAll(page, "fpTitle", []).length, 3)
        }
    }
}
