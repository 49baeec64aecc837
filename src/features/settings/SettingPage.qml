import QtQuick
import Quarn

// Stand-in for the settings screen.
Item {
    readonly property string routePath: "/setting"
    StyledText { anchors.centerIn: parent; text: L10n.t("Settings", "设置") }
}
