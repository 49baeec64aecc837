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
            anchors.horizontalCenter: parent.horizontalCenter
            source: "qrc:/assets/tray/tray_icon.png"
            sourceSize: Qt.size(176, 176)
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
    function follow() {
        const status = AuthController.signedIn ? 2 : AuthController.signedOut ? 1 : 0
        if (status === lastStatus) return
        lastStatus = status
        if (status === 1) Router.go("/qrLogin")
        else if (status === 2) Router.go("/home")
    }
    Connections {
        target: AuthController
        function onStateChanged() { splash.follow() }
    }
    // The tokens may have been read before this screen was built; navigate once the StackView
    // has finished placing this page.
    Component.onCompleted: Qt.callLater(splash.follow)
}
