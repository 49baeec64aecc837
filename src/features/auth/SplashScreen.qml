import QtQuick
import Quarn

// Start screen, shown while the stored tokens are read; then on to the home or the sign-in route.
Rectangle {
    id: splash
    readonly property string routePath: "/splash"
    color: Theme.pageBackground

    // The icon sits below the middle: the column's top margin is half the height minus 100, and
    // the column with its margin is centred.
    readonly property real topMargin: Math.max(0, height / 2 - 100)
    Column {
        id: column
        anchors.horizontalCenter: parent.horizontalCenter
        y: (splash.height - (column.height + splash.topMargin)) / 2 + splash.topMargin
        spacing: 14
        Image {
            objectName: "splashIcon"
            anchors.horizontalCenter: parent.horizontalCenter
            source: "image://resource/assets/tray/tray_icon.png"
            sourceSize.width: 176
            sourceSize.height: 176
            width: 88
            height: 88
            smooth: true
        }
        StyledText {
            objectName: "productName"
            anchors.horizontalCenter: parent.horizontalCenter
            text: L10n.t("Quarn", "澜栖舍")
            textStyle: ({ size: 22, weight: 600, color: Theme.textPrimary })
            font.letterSpacing: 0.5
        }
    }

    property int lastStatus: -1  // none yet
    // 0 while the tokens are read, 1 signed out, 2 signed in.
    readonly property int status: AuthController.signedIn ? 2 : AuthController.signedOut ? 1 : 0
    onStatusChanged: follow()
    function follow() {
        if (status === lastStatus) return
        lastStatus = status
        if (status === 1) Router.go("/qrLogin")
        else if (status === 2) Router.go("/home")
    }
    // The tokens may have been read before this screen was built; navigate once the StackView
    // has finished placing this page.
    Timer { id: afterPlacing; interval: 0; onTriggered: splash.follow() }
    Component.onCompleted: afterPlacing.start()
}
