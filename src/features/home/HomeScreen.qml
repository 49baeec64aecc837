import QtQuick
import Quarn

// Stand-in for the home screen.
Item {
    readonly property string routePath: "/home"
    StyledText { anchors.centerIn: parent; text: L10n.t("Home", "首页") }
}
