import QtQuick
import Quarn

// The QR sign-in screen: the code of a QR login, followed through the scan and the confirmation;
// an expired or rejected code is renewed, a confirmed login goes to "/home".
Rectangle {
    id: screen
    readonly property string routePath: "/qrLogin"
    color: "white"

    QrLoginScreenState { id: logic }

    LoginAppBar {
        id: appBar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 44
    }

    Item {
        anchors { left: parent.left; right: parent.right; top: appBar.bottom; bottom: parent.bottom }
        Column {
            anchors.centerIn: parent
            width: parent.width - 2 * 32
            QrLoginCard {
                id: card
                objectName: "qrCard"
                anchors.horizontalCenter: parent.horizontalCenter
                mode: AuthController.qrCard
                saveFailed: AuthController.qrSaveFailed
                qrText: AuthController.qrLinkId
                avatar: AuthController.userAvatarUrl
                onRefreshRequested: logic.startQr()
            }
            Item { width: 1; height: 16 }
            StyledText {
                objectName: "productName"
                anchors.horizontalCenter: parent.horizontalCenter
                text: L10n.t("Quarn", "澜栖舍")
                textStyle: ({ size: 19, weight: 600, color: Theme.textPrimary })
                font.letterSpacing: 0.5
            }
            Item { width: 1; height: 6 }
            StyledText {
                objectName: "hint"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textStyle: ({ size: 13, weight: 400, color: "#8C000000" })
                text: AuthController.qrHint === "confirm"
                      ? L10n.t("Tap \"Confirm login\" on your phone", "请在手机上点击「确认登录」")
                      : AuthController.qrSaveFailed
                        ? L10n.t("The disk of this computer may be full. Free some space, then refresh and scan again", "这台电脑的磁盘可能满了。腾出一些空间后刷新重扫")
                        : AuthController.qrHint === "validity"
                        ? L10n.t("The QR code is valid for 5 minutes; refresh it if it expires", "二维码 5 分钟内有效,过期请刷新")
                        : L10n.t("Open the Quarn app and scan to log in", "打开「澜栖舍」App,扫一扫登录")
            }
        }
    }

    // Once, after the first frame.
    Timer { id: afterFirstFrame; interval: 0; onTriggered: logic.startQr() }
    Component.onCompleted: afterFirstFrame.start()
}
