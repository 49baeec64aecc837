import QtQuick
import QtQuick.Controls
import QtTest
import Quarn
import QuarnTest

// The settings screen inside the window frame, over the real holders and the fake service.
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

    Component { id: pageComponent; SettingPage {} }

    TestCase {
        name: "SettingPage"
        when: windowShown

        function render(name) {
            const path = TestDriver.renderPath(name)
            if (path !== "") grabImage(root).save(path)
        }
        // The texts of the text items shown under `item` (popups: pass their content item).
        function shownTexts(item, out) {
            out = out || []
            if (!item || !item.visible || item.opacity === 0) return out
            if (typeof item.text === "string" && item.textFormat !== undefined && item.text !== "") out.push(item.text)
            const kids = item.children || []
            for (let i = 0; i < kids.length; ++i) shownTexts(kids[i], out)
            return out
        }
        function verifyShows(item, texts) {
            const shown = shownTexts(item)
            for (const t of texts) verify(shown.indexOf(t) >= 0, t + " not in " + shown.join("|"))
        }
        function openPage() {
            stack.clear(StackView.Immediate)
            const page = stack.push(pageComponent, {}, StackView.Immediate)
            wait(30)
            return page
        }
        function reveal(page, item) {
            const flick = page.flickable
            const p = item.mapToItem(flick.contentItem, 0, 0)
            flick.contentY = Math.max(0, Math.min(p.y - 80, flick.contentHeight - flick.height))
            wait(20)
        }
        function init() {
            ToastUtil.dismiss()
            wait(220)  // the last toast fades out
            TestDriver.resetSettings()
        }
        function cleanup() {
            stack.clear(StackView.Immediate)
            ToastUtil.dismiss()
            TestDriver.setLanguage("en")
        }

        function test_defaults_data() { return [{ tag: "en" }, { tag: "zh" }] }
        function test_defaults(data) {
            TestDriver.setLanguage(data.tag)
            const page = openPage()
            verify(findChild(page, "animationSwitch").checked)
            verify(!findChild(page, "onTopSwitch").checked)
            verify(findChild(page, "hideSwitch").checked)
            compare(findChild(page, "accountText").text, data.tag === "zh" ? "已登录" : "Logged in")
            verify(findChild(page, "noUserCircle").visible)
            verify(!findChild(page, "avatarButton").visible)
            verifyShows(page, data.tag === "zh" ? ["设置", "已登录"] : ["Settings", "Logged in"])
            render("settings-defaults-no-user-" + data.tag)
        }

        function test_themeDots_data() {
            return [{ tag: "blue", index: 1, color: "#3578cc" }, { tag: "red", index: 3, color: "#d8674f" },
                    { tag: "yellow", index: 5, color: "#c8921f" }, { tag: "purple", index: 0, color: "#5856d6" }]
        }
        function test_themeDots(data) {
            const page = openPage()
            mouseClick(findChild(page, "themeDot" + data.index))
            compare(TestDriver.themeIndex(), data.index)
            compare(page.pageState.themeIndex, data.index)
            verify(findChild(findChild(page, "themeDot" + data.index), "check").visible)
            tryVerify(() => Qt.colorEqual(Theme.primary, data.color), 1000)
            if (data.tag === "red") {
                TestDriver.setLanguage("zh")
                verifyShows(page, ["设置", "已登录"])
                render("settings-accent-red-zh")
                TestDriver.setLanguage("en")
                verifyShows(page, ["Settings", "Logged in"])
                render("settings-accent-red-en")
            }
        }

        function test_language_data() {
            return [{ tag: "zh", item: 1, label: "简体中文", stored: "zh", header: "zh", title: "设置" },
                    { tag: "en", item: 2, label: "English", stored: "en", header: "en", title: "Settings" },
                    { tag: "system", item: 0, label: "Follow system", stored: "", header: "en", title: "Settings" }]
        }
        function test_language(data) {
            TestDriver.storeLocale(data.tag === "system" ? "zh" : "")
            const page = openPage()
            const button = findChild(page, "languageButton")
            button.forceActiveFocus()
            keyClick(Qt.Key_Space)
            tryVerify(() => page.languageMenu.opened)
            if (data.tag === "zh") {
                verifyShows(page.languageMenu.contentItem, ["Follow system", "简体中文", "English"])
                render("settings-language-menu-en")
            }
            for (let i = 0; i < data.item; ++i) keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            tryVerify(() => !page.languageMenu.visible)
            compare(findChild(page, "languageLabel").text, data.label)
            compare(TestDriver.storedLocale(), data.stored)
            compare(L10n.t("Settings", "设置"), data.title)
            compare(TestDriver.nextRequestLanguage(), data.header)
            if (data.tag === "zh") {
                button.forceActiveFocus()
                keyClick(Qt.Key_Space)
                tryVerify(() => page.languageMenu.opened)
                verifyShows(page.languageMenu.contentItem, ["跟随系统", "简体中文", "English"])
                render("settings-language-menu-zh")
                keyClick(Qt.Key_Escape)
                tryVerify(() => !page.languageMenu.visible)
            }
        }

        function test_languageThatCannotBeSaved() {
            TestDriver.failPrefsWrites(true)
            const page = openPage()
            page.pageState.chooseLanguage("zh")
            compare(L10n.t("Settings", "设置"), "设置")
            compare(ToastUtil.kind, "fail")
            compare(ToastUtil.text, "语言选择没能保存,只在本次运行有效")
            wait(250)
            verifyShows(page, ["设置"])
            render("settings-language-not-saved-zh")
        }

        function test_switches_data() {
            return [{ tag: "animation", name: "animationSwitch", key: "is_switch_effect", value: false },
                    { tag: "on top", name: "onTopSwitch", key: "is_always_on_top", value: true },
                    { tag: "hide", name: "hideSwitch", key: "is_close_in_hide", value: false }]
        }
        function test_switches(data) {
            TestDriver.setPreferencesStatus(data.tag === "on top" ? 500 : 200)
            const page = openPage()
            const control = findChild(page, data.name)
            control.forceActiveFocus()
            keyClick(Qt.Key_Space)
            compare(control.checked, data.value)
            tryVerify(() => TestDriver.preferencePuts() === 1, 5000)
            compare(TestDriver.lastPreferencePut(), JSON.stringify({ [data.key]: data.value }))
            if (data.tag === "on top") {
                compare(TestDriver.onTopCalls(), "true@0")  // the window first, before any PUT
                wait(100)
                verify(control.checked)  // a failing write leaves it on
            }
        }

        function test_switchesKeepTheirCopyWhileOpen() {
            const page = openPage()
            TestDriver.setPreferenceFromTray(true)
            verify(!findChild(page, "onTopSwitch").checked)
            const reopened = openPage()
            verify(findChild(reopened, "onTopSwitch").checked)
        }

        function test_avatar_data() {
            return [{ tag: "cancelled", files: null }, { tag: "two files", files: ["a.jpg", "b.jpg"] },
                    { tag: "no path", files: [""] }]
        }
        function test_avatar(data) {
            TestDriver.signInUser("13812345678")
            const page = openPage()
            tryVerify(() => page.pageState.hasUser, 5000)
            TestDriver.setPickerAnswer(data.files === null ? [] : data.files, data.files === null)
            reveal(page, findChild(page, "avatarButton"))
            mouseClick(findChild(page, "avatarButton"))
            wait(50)
            compare(TestDriver.pickerTitle(), "Choose avatar image")
            compare(TestDriver.pickerExtensions(), "jpg,jpeg,png,webp,bmp")
            compare(TestDriver.count("GET", "/oss/upload-url"), 0)
        }

        function test_avatarUpload_data() { return [{ tag: "en" }, { tag: "zh" }] }
        function test_avatarUpload(data) {
            TestDriver.setLanguage(data.tag)
            TestDriver.signInUser("13812345678")
            const page = openPage()
            tryVerify(() => page.pageState.hasUser, 5000)
            compare(findChild(page, "accountText").text, "138****5678")
            TestDriver.setPickerAnswer([TestDriver.jpegFixture()], false)
            TestDriver.setHoldUpload(true)
            reveal(page, findChild(page, "avatarButton"))
            mouseClick(findChild(page, "avatarButton"))
            tryVerify(() => page.pageState.avatarBusy, 5000)
            compare(TestDriver.pickerTitle(), data.tag === "zh" ? "选择头像图片" : "Choose avatar image")
            verify(findChild(page, "avatarSpinner").visible)
            tryVerify(() => TestDriver.heldCount("upload") === 1, 5000)
            render("settings-avatar-uploading-" + data.tag)
            reveal(page, findChild(page, "avatarButton"))
            mouseClick(findChild(page, "avatarButton"))  // ignored while the upload runs
            TestDriver.release("upload")
            tryVerify(() => !page.pageState.avatarBusy, 10000)
            compare(TestDriver.count("GET", "/oss/upload-url"), 1)
            compare(TestDriver.count("PUT", "/user/me"), 1)
            tryVerify(() => TestDriver.userAvatarPath() !== "", 5000)
            compare(ToastUtil.visible, false)
            wait(100)
            render("settings-user-with-avatar-" + data.tag)
        }

        function test_avatarUploadFails_data() { return [{ tag: "en" }, { tag: "zh" }] }
        function test_avatarUploadFails(data) {
            TestDriver.signInUser("13812345678")
            TestDriver.setUploadStatus(500)
            const page = openPage()
            tryVerify(() => page.pageState.hasUser, 5000)
            TestDriver.setPickerAnswer([TestDriver.jpegFixture()], false)
            TestDriver.setHoldUpload(true)
            reveal(page, findChild(page, "avatarButton"))
            mouseClick(findChild(page, "avatarButton"))
            tryVerify(() => TestDriver.heldCount("upload") === 1, 5000)
            TestDriver.setLanguage(data.tag)  // the toast speaks the language of its moment
            const serial = ToastUtil.serial
            TestDriver.release("upload")
            tryVerify(() => ToastUtil.serial > serial, 10000)
            compare(ToastUtil.kind, "fail")
            compare(ToastUtil.text, data.tag === "zh" ? "头像上传失败,请重试" : "Failed to upload avatar, please try again")
            wait(250)
            render("settings-avatar-failed-" + data.tag)
        }

        function test_avatarPageClosedDuringUpload() {
            TestDriver.signInUser("13812345678")
            TestDriver.setUploadStatus(500)
            const page = openPage()
            tryVerify(() => page.pageState.hasUser, 5000)
            TestDriver.setPickerAnswer([TestDriver.jpegFixture()], false)
            TestDriver.setHoldUpload(true)
            reveal(page, findChild(page, "avatarButton"))
            mouseClick(findChild(page, "avatarButton"))
            tryVerify(() => TestDriver.heldCount("upload") === 1, 5000)
            const serial = ToastUtil.serial
            stack.clear(StackView.Immediate)
            wait(50)
            TestDriver.release("upload")
            wait(300)
            compare(ToastUtil.serial, serial)
        }

        function test_phone_data() {
            return [{ tag: "11", phone: "13812345678", text: "138****5678" },
                    { tag: "10", phone: "1381234567", text: "1381234567" }]
        }
        function test_phone(data) {
            TestDriver.signInUser(data.phone)
            const page = openPage()
            tryCompare(findChild(page, "accountText"), "text", data.text, 5000)
        }

        function test_switchAccount() {
            TestDriver.signInUser("13812345678")
            const page = openPage()
            const button = findChild(page, "switchAccount")
            reveal(page, button)
            mouseClick(button)
            mouseClick(button)
            tryCompare(Router, "location", "/qrLogin", 5000)
            compare(TestDriver.count("POST", "/auth/sign-out"), 1)
        }

        // A sign-out that cannot clear the stored tokens is logged as the tray's and the sign-out
        // listener's are; the user stays signed in on the settings screen.
        function test_switchAccountFailureIsLogged() {
            TestDriver.signInUser("13812345678")
            Router.go("/setting")
            const page = openPage()
            const button = findChild(page, "switchAccount")
            reveal(page, button)
            TestDriver.setStoreFailing(true)
            ignoreWarning(new RegExp("^\\[auth\\] 退出登录失败: .+"))
            mouseClick(button)
            wait(500)  // the failure is only logged; ignoreWarning fails the test when it never comes
            TestDriver.setStoreFailing(false)
            compare(Router.location, "/setting")
        }

        // The AI row and the back button go through the router (this stack is not its navigator).
        function test_aiRowAndBackGoThroughTheRouter() {
            TestDriver.signInUser("13812345678")
            Router.go("/home")
            Router.push("/setting")
            const page = openPage()
            const row = findChild(page, "aiRow")
            row.forceActiveFocus()
            keyClick(Qt.Key_Space)
            compare(Router.stack, ["/home", "/setting", "/setting/ai"])
            Router.pop()
            mouseClick(findChild(page, "settingsBack"))
            compare(Router.stack, ["/home"])
            // Opened with nothing below, back leads home.
            Router.go("/setting")
            mouseClick(findChild(page, "settingsBack"))
            compare(Router.stack, ["/home"])
        }

        function test_tabReachesEveryControl() {
            TestDriver.signInUser("13812345678")
            const page = openPage()
            tryVerify(() => page.pageState.hasUser, 5000)
            const names = []
            page.forceActiveFocus()
            for (let i = 0; i < 14; ++i) {
                keyClick(Qt.Key_Tab)
                const item = root.Window.activeFocusItem
                names.push(item ? item.Accessible.name : "")
            }
            const joined = names.join("|")
            for (const expected of ["Back", "Theme Purple", "Theme Yellow", "Language", "Animation mode",
                                    "Keep window on top", "Hide when closing", "Connect AI assistant",
                                    "Switch account"])
                verify(joined.indexOf(expected) >= 0, expected + " in " + joined)
        }
    }
}
