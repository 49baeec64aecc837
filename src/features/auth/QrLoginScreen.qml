import QtQuick
import Quarn

// Stand-in for the QR sign-in screen.
Item {
    readonly property string routePath: "/qrLogin"
    StyledText {
        anchors.centerIn: parent
        textStyle: Theme.headlineMedium
        text: L10n.t("Scan to sign in", "扫码登录")
    }
}
