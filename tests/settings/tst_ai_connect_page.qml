import QtQuick
import QtQuick.Controls
import QtTest
import Quarn
import QuarnTest

// The AI connection screen inside the window frame: rows and states in both languages.
Item {
    id: root
    width: 508
    height: 438

    Rectangle { anchors.fill: parent; radius: 12; color: "#ECEAE5" }
    StackView {
        id: stack
        x: 24; y: 24; width: 460; height: 390
    }
    ToastHost { anchors.fill: parent }

    Component { id: pageComponent; AiConnectPage {} }
    Component { id: blankComponent; Item {} }

    TestCase {
        name: "AiConnectPage"
        when: windowShown

        function render(name) {
            const path = TestDriver.renderPath(name)
            if (path !== "") grabImage(root).save(path)
        }
        function openPage() {
            stack.clear(StackView.Immediate)
            const page = stack.push(pageComponent, {}, StackView.Immediate)
            tryVerify(() => page.pageState.ready, 5000)
            wait(50)
            return page
        }
        // Scrolls the page so that `item` is in view (a click reaches only what is shown).
        function reveal(page, item) {
            const flick = page.flickable
            const p = item.mapToItem(flick.contentItem, 0, 0)
            flick.contentY = Math.max(0, Math.min(p.y - 80, flick.contentHeight - flick.height))
            wait(20)
        }
        function row(page, id) {
            return findChild(page, "client_" + id)
        }
        function signIn(on) {
            TestDriver.reset(on)
            tryVerify(() => TestDriver.bridgeRunning() === on, 5000)
        }

        function cleanup() {
            stack.clear(StackView.Immediate)
            ToastUtil.dismiss()
            TestDriver.setLanguage("en")
        }

        function test_bridgeStopped_data() { return [{ tag: "en" }, { tag: "zh" }] }
        function test_bridgeStopped(data) {
            signIn(false)
            TestDriver.setLanguage(data.tag)
            TestDriver.install("cursor")
            TestDriver.install("kimi_cli")
            TestDriver.writeConfig("kimi_cli", '{"mcpServers": {"quarn": {"url": "old"}}}')
            const page = openPage()
            verify(findChild(page, "notReadyNotice").visible)
            verify(!findChild(page, "selfTestButton").enabled)
            const cursor = row(page, "cursor")
            verify(!findChild(cursor, "copy").enabled)
            verify(!findChild(cursor, "action").enabled)
            const kimi = row(page, "kimi_cli")
            compare(findChild(kimi, "action").text, data.tag === "zh" ? "断开" : "Disconnect")
            verify(findChild(kimi, "action").enabled)
            verify(!findChild(kimi, "copy").enabled)
            render("ai-connect-bridge-stopped-" + data.tag)
        }

        function test_mixedRows_data() { return [{ tag: "en" }, { tag: "zh" }] }
        function test_mixedRows(data) {
            signIn(true)
            TestDriver.setLanguage(data.tag)
            TestDriver.removeComponent()
            TestDriver.install("claude_code")
            TestDriver.writeConfig("claude_code", '{"mcpServers": {"quarn": {"url": "x"}}}')
            TestDriver.install("claude_desktop")
            TestDriver.writeConfig("cursor", '{"mcpServers": {"quarn": {"url": "x"}}}')
            TestDriver.install("vscode")
            const page = openPage()
            verify(!findChild(page, "notReadyNotice").visible)
            const claude = row(page, "claude_code")
            compare(claude.connected, true)
            compare(claude.subtitle, data.tag === "zh" ? "已写入配置 · 重开它生效" : "Config written · restart it to take effect")
            const desktop = row(page, "claude_desktop")
            verify(!findChild(desktop, "copy").enabled)
            verify(!findChild(desktop, "action").enabled)
            const cursor = row(page, "cursor")
            compare(cursor.connected, true)
            compare(cursor.subtitle, data.tag === "zh" ? "没检测到" : "Not detected")
            verify(findChild(cursor, "action").enabled)
            const vscode = row(page, "vscode")
            compare(vscode.subtitle, "")
            compare(findChild(vscode, "action").text, data.tag === "zh" ? "接入" : "Connect")
            render("ai-connect-mixed-" + data.tag)

            // Connect through the row's button: the file is written and the row turns green.
            reveal(page, vscode)
            mouseClick(findChild(vscode, "action"))
            tryVerify(() => row(page, "vscode").connected, 5000)
            verify(TestDriver.readConfig("vscode").indexOf('"quarn"') > 0)
            compare(ToastUtil.text, data.tag === "zh" ? "已接入 VS Code,重开它就能用" : "Connected to VS Code — restart it to use")

            page.flickable.contentY = page.flickable.contentHeight - page.flickable.height
            wait(50)
            render("ai-connect-scrolled-" + data.tag)
        }

        function test_selfTest_data() { return [{ tag: "en" }, { tag: "zh" }] }
        function test_selfTest(data) {
            signIn(true)
            TestDriver.setLanguage(data.tag)
            const page = openPage()
            TestDriver.setHoldList(true)
            const button = findChild(page, "selfTestButton")
            mouseClick(button)
            mouseClick(button)
            verify(page.pageState.running)
            tryVerify(() => TestDriver.heldCount("list") === 1, 5000)
            render("ai-connect-self-test-running-" + data.tag)
            TestDriver.release("list")
            tryVerify(() => !page.pageState.running, 5000)
            compare(page.pageState.selfTestTone, "primary")
            compare(findChild(page, "selfTestText").color, Theme.primary)
            render("ai-connect-self-test-passed-" + data.tag)

            TestDriver.setHoldList(false)
            TestDriver.setListStatus(500)
            mouseClick(button)
            tryVerify(() => !page.pageState.running && page.pageState.selfTestTone === "orange", 5000)
            compare(findChild(page, "selfTestText").color, Qt.color("#FF9500"))
            render("ai-connect-self-test-failed-" + data.tag)
        }

        function test_targetMenu_data() { return [{ tag: "en" }, { tag: "zh" }] }
        function test_targetMenu(data) {
            signIn(true)
            TestDriver.setLanguage(data.tag)
            const page = openPage()
            compare(findChild(page, "targetLabel").text, data.tag === "zh" ? "只发给自己" : "Only myself")
            const change = findChild(page, "changeButton")
            change.forceActiveFocus()
            keyClick(Qt.Key_Space)
            tryVerify(() => page.targetMenu.opened)
            render("ai-connect-target-menu-" + data.tag)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            tryVerify(() => !page.targetMenu.visible)
            tryCompare(findChild(page, "targetLabel"), "text", "产品周会")
            change.forceActiveFocus()
            keyClick(Qt.Key_Space)
            tryVerify(() => page.targetMenu.opened)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !page.targetMenu.visible)
        }

        function test_connectFailureToast_data() { return [{ tag: "en" }, { tag: "zh" }] }
        function test_connectFailureToast(data) {
            signIn(true)
            tryVerify(() => TestDriver.bridgeRunning(), 5000)
            wait(1300)  // a toast of the previous case has closed
            TestDriver.setLanguage(data.tag)
            TestDriver.install("cursor")
            const text = '{\n  // mine\n  "mcpServers": {}\n}'
            TestDriver.writeConfig("cursor", text)
            const page = openPage()
            reveal(page, row(page, "cursor"))
            // The bridge may still be starting again after the previous case stopped it.
            tryVerify(() => findChild(row(page, "cursor"), "action").enabled, 5000)
            mouseClick(findChild(row(page, "cursor"), "action"))
            tryVerify(() => ToastUtil.kind === "fail", 5000)
            compare(TestDriver.readConfig("cursor"), text)
            verify(TestDriver.clipboardText().indexOf('"quarn"') > 0)
            wait(250)
            render("ai-connect-connect-failed-" + data.tag)
        }

        // Back returns to the settings screen through the router.
        function test_backReturnsToSettings() {
            signIn(true)
            Router.go("/home")
            Router.push("/setting")
            Router.push("/setting/ai")
            const page = openPage()
            mouseClick(findChild(page, "settingsBack"))
            compare(Router.stack, ["/home", "/setting"])
        }
    }
}
