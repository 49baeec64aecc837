import QtQuick
import QtQuick.Controls
import Quarn

// Stand-in for the home screen, with a way into the settings until the main page lands.
Item {
    readonly property string routePath: "/home"
    StyledText { anchors.centerIn: parent; text: L10n.t("Home", "首页") }
    Button {
        objectName: "openSettings"
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 24 }
        text: L10n.t("Settings", "设置")
        Accessible.name: text
        onClicked: Router.push("/setting")
    }
}
