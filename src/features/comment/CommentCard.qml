pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quarn

// One top-level comment with its reply section. Remote texts are plain text.
Rectangle {
    id: card
    required property string commentId
    required property string userId
    required property string nickname
    required property var avatar
    required property string text
    required property var createdTime
    required property int replyCount
    required property bool repliesLoaded
    required property bool hasMoreReplies
    required property int loadedReplyCount
    required property var replies
    required property bool mine
    property CommentPageModel page: null
    property bool highlighted: false
    // Reply to `commentId` in the thread of `threadId`; delete a comment or a reply. The page acts.
    signal replyRequested(string threadId, string commentId, bool focusInput)
    signal deleteRequested(string threadId, string commentId, bool isReply)
    // A tap on the card outside its controls (a tap on the screen's body).
    signal bodyTapped()

    objectName: "comment_" + commentId
    radius: 12
    color: highlighted ? Qt.tint("white", Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.06)) : "white"
    border.width: highlighted ? 1 : 0
    border.color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.25)
    implicitHeight: column.implicitHeight + 24
    height: implicitHeight

    // A text link ("Reply", "Show 2 replies"): reached by Tab with a ring around it; its padding
    // widens the target around the text.
    component LinkButton: AppButton {
        id: link
        property color tint: Theme.primary
        padding: 4
        background: FocusOutline { shown: link.visualFocus; ringWidth: 1; radius: 4 }
        contentItem: StyledText {
            text: link.text
            color: link.tint
            font.pixelSize: 12
        }
    }
    // Plain text a screen reader reads as it shows.
    component ReadText: StyledText {
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    // Under the card's controls, which take their own taps.
    MouseArea {
        objectName: "cardTapArea"
        anchors.fill: parent
        onClicked: card.bodyTapped()
    }

    Column {
        id: column
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 6

        Row {
            width: parent.width
            spacing: 8
            AuthorAvatar {
                width: 28; height: 28
                userId: card.userId
                authorAvatar: card.avatar
                authorName: card.nickname
            }
            Column {
                width: parent.width - 28 - 8 - (deleteButton.visible ? deleteButton.width + 8 : 0)
                spacing: 2
                Row {
                    spacing: 8
                    StyledText {
                        objectName: "nickname"
                        text: card.nickname
                        textFormat: Text.PlainText
                        font.weight: Font.Bold
                        font.pixelSize: 13
                        elide: Text.ElideRight
                        width: Math.min(implicitWidth, 200)
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        MouseArea { anchors.fill: parent; onClicked: card.replyRequested(card.commentId, card.commentId, false) }
                    }
                    ReadText {
                        objectName: "commentTime"
                        text: L10n.chinese, TimeUtil.readable(card.createdTime)  // follows the language
                        font.pixelSize: 11
                        color: Theme.textTertiary
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    LinkButton {
                        objectName: "replyLink"
                        text: L10n.t("Reply", "回复")
                        anchors.verticalCenter: parent.verticalCenter
                        onClicked: card.replyRequested(card.commentId, card.commentId, true)
                    }
                }
                StyledText {
                    objectName: "commentText"
                    width: parent.width
                    text: card.text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    lineHeight: 1.5
                    font.pixelSize: 14
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            CommentIconButton {
                id: deleteButton
                objectName: "deleteComment"
                visible: card.mine
                size: 24; iconSize: 15
                glyph: "trash"
                Accessible.name: L10n.t("Delete this comment", "删除这条评论")
                onClicked: card.deleteRequested(card.commentId, card.commentId, false)
            }
        }

        // Reply section
        LinkButton {
            objectName: "showReplies"
            visible: !card.repliesLoaded && card.replyCount > 0
            x: 36 - padding
            text: L10n.t(card.replyCount === 1 ? "Show %1 reply" : "Show %1 replies", "展开%1条回复").arg(card.replyCount)
            onClicked: card.page.loadReplies(card.commentId)
        }
        Rectangle {
            objectName: "repliesBox"
            visible: card.repliesLoaded && card.loadedReplyCount > 0
            x: 38
            width: parent.width - 38
            height: visible ? repliesColumn.implicitHeight + 12 : 0
            radius: 8
            color: "#F6F4EF"
            Column {
                id: repliesColumn
                x: 8; y: 6
                width: parent.width - 16
                spacing: 8
                Repeater {
                    model: card.repliesLoaded ? card.replies : []
                    delegate: Item {
                        id: replyRow
                        required property var modelData
                        objectName: "reply_" + modelData.commentId
                        width: repliesColumn.width
                        height: replyText.y + replyText.height
                        MouseArea { anchors.fill: parent; onClicked: card.replyRequested(card.commentId, replyRow.modelData.commentId, true) }
                        AuthorAvatar {
                            id: replyAvatar
                            width: 22; height: 22
                            userId: replyRow.modelData.userId
                            authorAvatar: replyRow.modelData.avatar
                            authorName: replyRow.modelData.nickname
                        }
                        Row {
                            id: replyLine
                            objectName: "replyLine"
                            x: 28
                            width: parent.width - 28 - (replyDelete.visible ? 26 : 0)
                            height: 22
                            spacing: 0
                            clip: true
                            ReadText {
                                objectName: "replyAuthor"
                                text: replyRow.modelData.nickname
                                textFormat: Text.PlainText
                                font.weight: Font.Bold
                                font.pixelSize: 12
                                anchors.verticalCenter: parent.verticalCenter
                                elide: Text.ElideRight
                                width: Math.min(implicitWidth, replyLine.width * 0.35)
                            }
                            ReadText {
                                text: "  " + L10n.t("replied to", "回复") + "  "
                                font.pixelSize: 12
                                color: Theme.textSecondary
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            ReadText {
                                objectName: "replyTarget"
                                text: card.nickname
                                textFormat: Text.PlainText
                                font.weight: Font.Bold
                                font.pixelSize: 12
                                anchors.verticalCenter: parent.verticalCenter
                                elide: Text.ElideRight
                                width: Math.min(implicitWidth, replyLine.width * 0.35)
                            }
                            ReadText {
                                objectName: "replyTime"
                                text: L10n.chinese, "  " + TimeUtil.readable(replyRow.modelData.createdTime)
                                font.pixelSize: 11
                                color: Theme.textTertiary
                                anchors.verticalCenter: parent.verticalCenter
                                elide: Text.ElideRight
                            }
                        }
                        CommentIconButton {
                            id: replyDelete
                            objectName: "deleteReply"
                            visible: replyRow.modelData.mine
                            anchors.right: parent.right
                            size: 22; iconSize: 14
                            glyph: "trash"
                            Accessible.name: L10n.t("Delete this reply", "删除这条回复")
                            onClicked: card.deleteRequested(card.commentId, replyRow.modelData.commentId, true)
                        }
                        ReadText {
                            id: replyText
                            objectName: "replyText"
                            x: 28
                            y: 24
                            width: parent.width - 28
                            text: replyRow.modelData.text
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            lineHeight: 1.4
                            font.pixelSize: 13
                        }
                    }
                }
            }
        }
        Row {
            visible: card.repliesLoaded && card.loadedReplyCount > 0
            x: 38 - 4
            spacing: 16 - 2 * 4
            LinkButton {
                objectName: "moreReplies"
                visible: card.hasMoreReplies
                text: L10n.t("Show more replies", "展开更多回复")
                onClicked: card.page.loadMoreReplies(card.commentId)
            }
            LinkButton {
                objectName: "collapseReplies"
                text: L10n.t(card.loadedReplyCount === 1 ? "Collapse 1 reply" : "Collapse %1 replies", "收起%1条回复").arg(card.loadedReplyCount)
                tint: Theme.textTertiary
                onClicked: card.page.collapseReplies(card.commentId)
            }
        }
    }
}
