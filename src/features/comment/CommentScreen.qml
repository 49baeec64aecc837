import QtQuick
import Quarn

// Stand-in for the comment screen.
Item {
    readonly property string routePath: "/comment"
    StyledText { anchors.centerIn: parent; text: L10n.t("Comments", "评论") }
}
