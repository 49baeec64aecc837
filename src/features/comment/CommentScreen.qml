import QtQuick
import Quarn

// The "/comment" route: the comment screen with animation mode off (back button, no flip tab).
CommentPage {
    readonly property string routePath: "/comment"
    switchEffect: false
    onCloseRequested: TrayMenu.close()
}
