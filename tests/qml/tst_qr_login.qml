import QtQuick
import QtTest
import Quarn
import QuarnTest

// The QR sign-in card in all its states with the hint below it, in both languages, driven by the
// real login state over the fake service.
TestCase {
    id: testCase
    name: "QrLogin"
    visible: true
    when: windowShown
    width: 508
    height: 438

    Component { id: screenComponent; QrLoginScreen { width: 508; height: 438 } }
    Component { id: splashComponent; SplashScreen { width: 508; height: 438 } }

    readonly property string confirmed: JSON.stringify({ status: 3, access_token: "acc", refresh_token: "ref",
                                                         user_info: { id: "1001", name: "Lin" } })

    function find(item, name) { return findChild(item, name) }
    function render(item, name) {
        const path = TestDriver.renderPath(name)
        if (path !== "") grabImage(item).save(path)
    }
    // The poll loop waits on the manual clock: pass its interval once the wait is in place.
    function pollOnce() {
        const before = TestDriver.count("GET", "/auth/qr/poll")
        TestDriver.advance(2000)
        tryVerify(function() { return TestDriver.count("GET", "/auth/qr/poll") === before + 1 })
    }

    function init() {
        Router.go("/qrLogin")
        TestDriver.scriptPoll(JSON.stringify({ status: 1 }))
    }
    function cleanup() { TestDriver.setLanguage("en") }

    function test_cardStatesAndHints_data() {
        return [
            { tag: "en", lang: "en", name: "Quarn", scan: "Open the Quarn app and scan to log in",
              confirm: "Tap \"Confirm login\" on your phone",
              validity: "The QR code is valid for 5 minutes; refresh it if it expires",
              scanned: "Scan successful", expired: "QR code expired", refresh: "Tap to refresh" },
            { tag: "zh", lang: "zh", name: "澜栖舍", scan: "打开「澜栖舍」App,扫一扫登录",
              confirm: "请在手机上点击「确认登录」", validity: "二维码 5 分钟内有效,过期请刷新",
              scanned: "扫描成功", expired: "二维码已失效", refresh: "点击刷新" }
        ]
    }
    function test_cardStatesAndHints(data) {
        TestDriver.setLanguage(data.lang)
        TestDriver.scriptCreate(["q-" + data.tag], 300)
        const screen = createTemporaryObject(screenComponent, testCase)
        const card = find(screen, "qrCard")
        const hint = find(screen, "hint")
        compare(find(screen, "productName").text, data.name)

        // While the id is requested: the spinner.
        tryCompare(card, "mode", "spinner")
        verify(find(card, "spinner").visible)
        compare(hint.text, data.scan)

        tryCompare(card, "mode", "code", 3000)
        verify(find(card, "qrCode").visible)
        compare(find(card, "qrCode").text, "q-" + data.tag)
        verify(!find(card, "spinner").visible)
        compare(hint.text, data.scan)
        wait(50)
        render(screen, "qr-login-code-" + data.tag)

        TestDriver.scriptPoll(JSON.stringify({ status: 2, user_info: { id: "7", name: "Lin" } }))
        pollOnce()
        tryCompare(card, "mode", "scanned")
        verify(find(card, "scannedView").visible)
        verify(find(card, "avatarFallback").visible)  // no avatar
        verify(!find(card, "qrCode").visible)
        compare(hint.text, data.confirm)
        verify(findText(card, data.scanned))
        wait(50)
        render(screen, "qr-login-scanned-" + data.tag)

        // The service asks for a new code, whose request fails: the expired card.
        const creates = TestDriver.count("POST", "/auth/qr/create")
        TestDriver.scriptCreate([""])
        TestDriver.scriptPoll(JSON.stringify({ status: 4 }))
        pollOnce()
        tryCompare(card, "mode", "expired")
        compare(TestDriver.count("POST", "/auth/qr/create"), creates + 1)
        compare(hint.text, data.validity)
        verify(findText(card, data.expired))
        compare(find(card, "tapToRefresh").text, data.refresh)
        wait(50)
        render(screen, "qr-login-expired-" + data.tag)

        // A tap renews the code.
        TestDriver.scriptCreate(["r-" + data.tag])
        TestDriver.scriptPoll(JSON.stringify({ status: 1 }))
        mouseClick(find(card, "tapToRefresh"))
        tryCompare(card, "mode", "code")
        compare(find(card, "qrCode").text, "r-" + data.tag)
        compare(hint.text, data.scan)

        // Confirmed: on to the home route; the card shows the spinner until then.
        TestDriver.scriptPoll(testCase.confirmed)
        pollOnce()
        tryCompare(Router, "location", "/home")
        compare(card.mode, "spinner")
    }

    function findText(item, text) {
        if (item.text === text && item.visible) return true
        for (let i = 0; i < item.children.length; ++i)
            if (findText(item.children[i], text)) return true
        return false
    }

    function test_signOutRenewsTheCodeOnce() {
        TestDriver.scriptCreate(["s-1", "s-2", "s-3"])
        const screen = createTemporaryObject(screenComponent, testCase)
        const card = find(screen, "qrCard")
        tryCompare(card, "mode", "code")
        tryCompare(find(card, "qrCode"), "text", "s-1")
        const creates = TestDriver.count("POST", "/auth/qr/create")
        TestDriver.signOut()
        tryCompare(find(card, "qrCode"), "text", "s-2")
        wait(200)
        compare(TestDriver.count("POST", "/auth/qr/create"), creates + 1)
        verify(AuthController.signedOut)
    }

    function test_splash_data() {
        return [ { tag: "en", lang: "en", name: "Quarn" }, { tag: "zh", lang: "zh", name: "澜栖舍" } ]
    }
    function test_splash(data) {
        TestDriver.setLanguage(data.lang)
        TestDriver.signOut()
        tryVerify(function() { return AuthController.signedOut })
        Router.go("/splash")
        const splash = createTemporaryObject(splashComponent, testCase)
        compare(find(splash, "productName").text, data.name)
        // The icon comes from the resources at its own 128 px (the 176 px source size does not
        // enlarge it).
        compare(find(splash, "splashIcon").status, Image.Ready)
        compare(find(splash, "splashIcon").implicitWidth, 128)
        wait(50)
        render(splash, "splash-" + data.tag)
        // Already signed out: on to the sign-in route.
        tryCompare(Router, "location", "/qrLogin")
    }

    function test_splashWithStoredTokens() {
        TestDriver.signInFromStore()
        tryVerify(function() { return AuthController.signedIn })
        Router.go("/splash")
        createTemporaryObject(splashComponent, testCase)
        // Signed in from the stored tokens: on to the home route.
        tryCompare(Router, "location", "/home")
        TestDriver.signOut()
        tryVerify(function() { return AuthController.signedOut })
    }

    function test_titleBarKeepsTheProcess() {
        const screen = createTemporaryObject(screenComponent, testCase)
        verify(find(screen, "minimiseButton"))
        verify(find(screen, "closeButton"))
        mouseClick(find(screen, "closeButton"))
        // Hidden to the tray, not ended: the test window is still there to be shown again.
        tryCompare(testCase.Window.window, "visible", false)
        testCase.Window.window.show()
        tryCompare(testCase.Window.window, "visible", true)
    }
}
