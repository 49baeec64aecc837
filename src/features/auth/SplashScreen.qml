import QtQuick
import Quarn

// Start screen: reads the stored tokens, then goes on to the home or the sign-in route.
Item {
    id: splash
    readonly property string routePath: "/splash"

    Image {
        anchors.centerIn: parent
        source: "qrc:/assets/tray/tray_icon.png"
        sourceSize: Qt.size(72, 72)
        width: 72; height: 72
    }

    function follow() {
        if (AuthController.signedIn)
            Router.go("/home")
        else if (AuthController.signedOut)
            Router.go("/qrLogin")
    }
    Connections {
        target: AuthController
        function onStateChanged() { splash.follow() }
    }
    // Navigate only once the StackView has finished placing this page.
    Component.onCompleted: Qt.callLater(function() {
        AuthController.loadToken()
        splash.follow()
    })
}
