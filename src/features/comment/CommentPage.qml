pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quarn

// The comments of one record: top-level comments with their reply threads, the new-comment
// capsule, the input bar with reply mode and the emoji panel. The record is chosen through
// CommentController.setMemo before this screen shows.
Item {
    id: root
    objectName: "commentPage"

    // Asks to turn the page flip back to the main page (animation mode on); on the route nobody
    // handles it.
    signal flipRequested()
    // Animation mode (the preference `isSwitchEffect`): the flip tab instead of the back button.
    property bool switchEffect: false
    // True while this is the face the user sees (the route, or the flip's shown face).
    property bool shown: true
    // The close button: the window shell hides the window to the tray (TrayMenuState.close).
    signal closeRequested()

    readonly property alias pageModel: page
    readonly property alias input: input
    readonly property alias list: list
    property alias emojiOpen: page.emojiOpen
    readonly property string pullState: page.pullState      // idle, ready, refreshing, done, failed
    readonly property string footerState: page.footerState  // idle, loading, noMore

    // Sized by whoever shows it (the route's stack, the flip's face): the card, not the window.
    implicitWidth: 458
    implicitHeight: 388

    CommentPageModel {
        id: page
        inFront: root.shown && root.visible
        onSendFinished: ok => {
            if (ok) {
                input.text = ""
            } else {
                ToastUtil.fail(L10n.t("Failed to send. Your draft is kept, try again",
                                      "发送失败，内容已保留，请重试"))
            }
        }
        onRevealRequested: row => root.reveal(row)
        onLeaveRequested: Router.returnTo("/home")
    }

    // Positions the list at the comment first (a distant one has no live card yet), then eases
    // its top to 15 % of the list's height.
    function reveal(row) {
        if (row < 0 || row >= list.count) return
        list.positionViewAtIndex(row, ListView.Beginning)
        const item = list.itemAtIndex(row)
        if (!item) return
        const target = Math.max(list.originY, Math.min(item.y - list.height * 0.15,
                                                      list.originY + list.contentHeight - list.height))
        scrollAnim.from = list.contentY
        scrollAnim.to = Math.max(list.originY, target)
        scrollAnim.restart()
    }

    function replyTo(threadId, commentId, focusInput) {
        page.replyTo(threadId, commentId)
        if (focusInput) input.forceActiveFocus()
    }

    function post() {
        page.send(input.text)
    }

    function askDelete(threadId, commentId, isReply) {
        const model = page
        SharedViews.showConfirmationDialog(
            root,
            isReply ? L10n.t("Others won't be able to see this reply after it's deleted", "删除后其他人将看不到这条回复")
                    : L10n.t("Others won't be able to see this comment after it's deleted", "删除后其他人将看不到这条评论"),
            function() { if (model) model.deleteComment(threadId, commentId) },
            isReply ? L10n.t("Delete this reply", "删除这条回复") : L10n.t("Delete this comment", "删除这条评论"))
    }

    // Leaves the screen the way its title bar or flip tab does.
    function leave() {
        if (switchEffect) flipRequested()
        else Router.returnTo("/home")
    }

    // Escape closes the emoji panel, then reply mode, then the screen; open dialogs take it first.
    Shortcut {
        sequence: "Esc"
        enabled: root.shown && root.visible
        onActivated: if (!page.closePanelOrReply()) root.leave()
    }

    Rectangle { anchors.fill: parent; color: Theme.pageBackground; radius: 12 }

    // Title bar ---------------------------------------------------------------------------
    Rectangle {
        id: titleBar
        width: parent.width
        height: 44
        color: "white"
        radius: 12
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 12; color: "white" }
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: "#14000000" }

        CustomDragToMoveArea { anchors.fill: parent }
        AppBackButton {
            objectName: "backButton"
            visible: !root.switchEffect
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            Accessible.name: L10n.t("Back", "返回")
            onClicked: Router.returnTo("/home")
        }
        StyledText {
            anchors.centerIn: parent
            text: L10n.t("Comments", "评论")
            font.pixelSize: 16
            font.weight: Font.DemiBold
        }
        CommentIconButton {
            objectName: "closeButton"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            glyph: "close"
            Accessible.name: L10n.t("Close", "关闭")
            onClicked: root.closeRequested()
        }
    }

    // Body ----------------------------------------------------------------------------------
    Item {
        id: body
        anchors.top: titleBar.bottom
        anchors.bottom: inputBar.top
        width: parent.width
        clip: true

        MouseArea {
            anchors.fill: parent
            onClicked: page.tapBody()
        }

        StyledText {
            objectName: "emptyText"
            visible: page.empty
            anchors.centerIn: parent
            text: L10n.t("No comments yet", "还没有评论")
            color: Theme.textTertiary
        }

        ListView {
            id: list
            objectName: "commentList"
            // Nothing of a card lies under the floating controls: the capsule sits above the list,
            // and the flip tab beside it.
            anchors.fill: parent
            anchors.margins: 10
            anchors.topMargin: capsule.visible ? capsule.y + capsule.height + 6 : 10
            anchors.rightMargin: flipTab.visible ? flipTab.tabWidth + 8 : 10
            clip: true
            spacing: 8
            model: page.comments
            reuseItems: false
            boundsBehavior: Flickable.DragOverBounds
            cacheBuffer: 400
            // The list's own header and footer cannot be used: a view does not instantiate the
            // components of a bound file (Qt 6.4). Both ride along in the content instead, the
            // header just above the first comment and the footer after the last one; the margins
            // hold their room while they are in the flow. Out of the flow (idle, ready) the
            // header waits above the top and the pull draws it into view.
            topMargin: root.pageModel.headerInFlow ? 50 : 0
            bottomMargin: 44
            Item {
                objectName: "pullHeader"
                parent: list.contentItem
                y: list.originY - height
                width: list.width
                height: 50
                Spinner {
                    objectName: "pullIndicator"
                    width: 22
                    height: 22
                    anchors.centerIn: parent
                    running: root.pullState === "refreshing"
                    visible: root.pullState === "refreshing" || root.pullState === "ready"
                }
                StyledText {
                    anchors.centerIn: parent
                    visible: root.pullState === "done" || root.pullState === "failed"
                    color: Theme.textTertiary
                    font.pixelSize: 12
                    text: root.pullState === "failed" ? L10n.t("Refresh failed", "刷新失败")
                                                      : L10n.t("Refreshed", "刷新完成")
                }
            }
            Item {
                objectName: "listFooter"
                parent: list.contentItem
                y: list.originY + list.contentHeight
                width: list.width
                height: 44
                Spinner {
                    objectName: "footerIndicator"
                    width: 22
                    height: 22
                    anchors.centerIn: parent
                    running: root.footerState === "loading"
                    visible: running
                }
                StyledText {
                    anchors.centerIn: parent
                    visible: root.footerState === "noMore" && list.count > 0
                    color: Theme.textTertiary
                    font.pixelSize: 12
                    text: L10n.t("No more comments", "没有更多评论了")
                }
            }
            onVerticalOvershootChanged: page.pullMoved(verticalOvershoot, dragging)
            onDraggingChanged: if (!dragging) page.pullReleased()
            onAtYEndChanged: if (atYEnd) page.endReached()

            NumberAnimation on contentY {
                id: scrollAnim
                running: false
                duration: 260
                easing.type: Easing.OutCubic
            }

            delegate: CommentCard {
                width: ListView.view.width
                page: root.pageModel
                onReplyRequested: (threadId, commentId, focusInput) => root.replyTo(threadId, commentId, focusInput)
                onDeleteRequested: (threadId, commentId, isReply) => root.askDelete(threadId, commentId, isReply)
                onBodyTapped: root.pageModel.tapBody()
                highlighted: commentId === root.pageModel.highlightId
            }
        }

        // New-comment capsule
        Rectangle {
            id: capsule
            objectName: "newCapsule"
            visible: page.newCount > 0
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 12
            height: 30
            width: capsuleRow.implicitWidth + 20
            radius: 15
            color: "white"
            border.color: "#1F000000"
            Rectangle { z: -1; anchors.fill: parent; anchors.topMargin: 2; radius: 15; color: "#0F000000" }
            Row {
                id: capsuleRow
                anchors.centerIn: parent
                spacing: 6
                StyledText {
                    objectName: "capsuleText"
                    anchors.verticalCenter: parent.verticalCenter
                    font.pixelSize: 12
                    text: L10n.t("%1/%2 new", "%1/%2 新评论").arg(page.navIndex + 1).arg(page.newCount)
                }
                CommentIconButton {
                    objectName: "capsuleUp"
                    size: 22; iconSize: 14
                    glyph: "arrow-up"
                    tint: page.navIndex + 1 === 1 ? Theme.textTertiary : Theme.primary
                    Accessible.name: L10n.t("Previous new comment", "上一条新评论")
                    onClicked: page.navTo(page.navIndex - 1)
                }
                CommentIconButton {
                    objectName: "capsuleDown"
                    size: 22; iconSize: 14
                    glyph: "arrow-down"
                    tint: page.navIndex + 1 === page.newCount ? Theme.textTertiary : Theme.primary
                    Accessible.name: L10n.t("Next new comment", "下一条新评论")
                    onClicked: page.navTo(page.navIndex + 1)
                }
            }
        }

        // Flip tab (animation mode only): 60 × 38 at the right edge; its right end, rounded like
        // the left one, lies past the edge so only the left corners show curved.
        Rectangle {
            id: flipTab
            objectName: "flipTab"
            readonly property int tabWidth: 60
            visible: root.switchEffect
            width: 60 + radius
            height: 38
            x: parent.width - 60
            y: 235 * body.height / 334
            radius: 19
            color: Theme.primary
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                x: (60 - width) / 2
                width: 20; height: 20
                name: "compose"
                color: "white"
            }
            AppButton {
                id: flipBack
                objectName: "flipBack"
                width: 60
                height: parent.height
                Accessible.name: L10n.t("Back to the record", "回到记录")
                onClicked: root.flipRequested()
                background: FocusOutline {
                    shown: flipBack.visualFocus
                    border.color: "white"
                    radius: height / 2
                    anchors.margins: 3
                }
            }
        }

        // Emoji panel
        Rectangle {
            id: emojiPanel
            objectName: "emojiPanel"
            width: parent.width
            height: 252
            y: page.emojiOpen ? parent.height - height : parent.height
            visible: y < parent.height
            color: "white"
            Behavior on y { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
            Rectangle { width: parent.width; height: 1; color: "#14000000" }
            MouseArea { anchors.fill: parent }
            CommonEmojiGrid {
                anchors.fill: parent
                anchors.topMargin: 1
                field: input
            }
        }
    }

    // Input bar -----------------------------------------------------------------------------
    Rectangle {
        id: inputBar
        anchors.bottom: parent.bottom
        width: parent.width
        height: 60
        color: "white"
        radius: 12
        Rectangle { width: parent.width; height: 12; color: "white" }
        Rectangle { width: parent.width; height: 1; color: "#14000000" }

        Rectangle {
            id: field
            anchors.left: parent.left
            anchors.right: postButton.left
            anchors.margins: 10
            anchors.verticalCenter: parent.verticalCenter
            height: 38
            radius: 19
            color: Theme.fieldFill

            CommentIconButton {
                id: cancelReplyButton
                objectName: "cancelReply"
                visible: page.isReply
                anchors.left: parent.left
                anchors.leftMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                size: 26; iconSize: 14
                glyph: "close"
                Accessible.name: L10n.t("Leave reply mode", "取消回复")
                onClicked: page.cancelReply()
            }
            // One line that scrolls sideways under the caret. A TextArea (not a TextField) so that
            // its emoji can be drawn in the colour emoji font (EmojiColour needs a text document).
            Flickable {
                id: inputScroll
                anchors.left: page.isReply ? cancelReplyButton.right : parent.left
                anchors.leftMargin: page.isReply ? 0 : 12
                anchors.right: emojiButton.left
                anchors.verticalCenter: parent.verticalCenter
                height: input.implicitHeight
                contentWidth: input.width
                contentHeight: height
                clip: true
                interactive: false
                boundsBehavior: Flickable.StopAtBounds
                // Keeps the caret in sight as the text grows past the field or the caret moves.
                function follow(r) {
                    if (r.x < contentX) contentX = Math.max(0, r.x - 2)
                    else if (r.x + r.width > contentX + width)
                        contentX = Math.min(contentWidth - width, r.x + r.width - width + 2)
                }
                TextArea {
                    id: input
                    objectName: "commentInput"
                    width: Math.max(inputScroll.width, implicitWidth)
                    background: null
                    wrapMode: TextEdit.NoWrap
                    textFormat: TextEdit.PlainText
                    padding: 0
                    leftPadding: 0
                    rightPadding: 6
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    color: Theme.textPrimary
                    // The hint names another user, so it is drawn as plain text of its own below (the
                    // style draws `placeholderText` as rich text).
                    readonly property string hint: page.isReply ? L10n.t("Reply to %1...", "回复%1...").arg(page.replyNickname)
                                                                : L10n.t("Add a comment...", "发表评论...")
                    activeFocusOnTab: true
                    // Enter never sends: only the Post button does.
                    Keys.onReturnPressed: event => event.accepted = true
                    Keys.onEnterPressed: event => event.accepted = true
                    // Tab moves on, as from a one-line field (a TextArea would type it).
                    Keys.onTabPressed: event => { input.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason); event.accepted = true }
                    Keys.onBacktabPressed: event => { input.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason); event.accepted = true }
                    onActiveFocusChanged: page.emojiOpen = false
                    onCursorRectangleChanged: inputScroll.follow(cursorRectangle)
                    Accessible.name: hint
                    EmojiColour { document: input.textDocument }
                    Text {
                        objectName: "commentHint"
                        width: inputScroll.width
                        height: parent.height
                        leftPadding: input.leftPadding
                        rightPadding: input.rightPadding
                        verticalAlignment: Text.AlignVCenter
                        visible: input.text === "" && input.preeditText === ""
                        text: input.hint
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: input.font
                        color: Theme.hintColor
                    }
                }
            }
            CommentIconButton {
                id: emojiButton
                objectName: "emojiButton"
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                size: 30; iconSize: 18
                glyph: "emoji"
                tint: page.emojiOpen ? Theme.primary : Theme.textSecondary
                Accessible.name: L10n.t("Emoji", "表情")
                onClicked: page.emojiOpen = !page.emojiOpen
            }
        }
        Button {
            id: postButton
            objectName: "postButton"
            KeyActivation.onActivated: clicked()
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            width: 80
            height: 38
            activeFocusOnTab: true
            enabled: !page.sending
            Accessible.name: L10n.t("Post", "发表")
            background: Rectangle {
                radius: 19
                color: Theme.primary
                // Pale only while a post is sent, not while the page turns (its input is off then).
                opacity: page.sending ? 0.6 : 1
                border.width: postButton.visualFocus ? 2 : 0
                border.color: Qt.darker(Theme.primary, 1.4)
            }
            contentItem: StyledText {
                text: L10n.t("Post", "发表")
                color: "white"
                font.weight: Font.Bold
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: root.post()
        }
    }
}
