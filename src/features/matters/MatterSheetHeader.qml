import QtQuick
import QtQuick.Controls
import Quarn

// The header of the matter sheet: the participants wall, the vote panel of a vote matter, and
// the matter actions (joined, join, contribute, wrap up).
Column {
    id: head
    objectName: "matterSheetHeader"
    property var matter: ({})
    readonly property alias model: actions
    // Asks the sheet this header is shown in to close.
    signal closeRequested()

    readonly property MatterSheetModel viewModel: MatterSheetModel {
        id: actions
        matter: head.matter
        onCloseRequested: head.closeRequested()
        onWrapUpQuestionRequested: head._confirmWrapUp()
    }

    // The participants wall: up to eight overlapping avatars and how many take part.
    Item {
        objectName: "participantsWall"
        width: parent.width
        visible: actions.participantCount > 0
        height: visible ? 30 : 0
        Repeater {
            model: actions
            delegate: Rectangle {
                required property int index
                required property string userId
                required property string name
                required property var avatar
                x: index * 18
                y: 1
                z: 8 - index
                width: 29; height: 29
                radius: 14.5
                color: "white"
                UserAvatar {
                    anchors.centerIn: parent
                    size: 26
                    round: true
                    avatar: parent.avatar
                    name: parent.name
                    userId: parent.userId
                }
            }
        }
        StyledText {
            objectName: "participantsCount"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            x: Math.min(actions.participantCount, 8) * 18 + 8 + 8 + 3
            anchors.verticalCenter: parent.verticalCenter
            text: actions.countText
            textStyle: Theme.bodySmall
        }
    }

    Item { width: 1; height: actions.isVote ? 6 : 0 }
    Loader {
        id: vote
        width: parent.width
        active: actions.isVote
        sourceComponent: VotePanel {
            contentId: head.matter.id
            teamId: head.matter.teamId
        }
    }
    Item { width: 1; height: 10 }

    // The matter actions.
    Item {
        objectName: "matterActions"
        width: parent.width
        height: 32
        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            StyledText {
                objectName: "voteHint"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                visible: actions.isVote
                anchors.verticalCenter: parent.verticalCenter
                text: L10n.t("Tap an option above to vote", "点上方选项投票")
                textStyle: Theme.bodySmall
            }
            Rectangle {
                objectName: "joinedPill"
                visible: !actions.isVote && actions.joined
                height: 28
                width: joinedText.implicitWidth + 24
                radius: 14
                color: "#F2F1EC"
                StyledText {
                    id: joinedText
                    anchors.centerIn: parent
                    text: L10n.t("Joined ✓", "已参与 ✓")
                    font.pixelSize: 12
                    color: "#8C000000"
                }
            }
            FocusTextButton {
                objectName: "joinButton"
                visible: !actions.isVote && !actions.joined
                height: 28
                textSize: 12
                text: actions.joinVerb
                onClicked: actions.join()
            }
            FocusTextButton {
                objectName: "contributeButton"
                visible: !actions.isVote
                kind: "tinted"
                height: 28
                textSize: 12
                text: actions.contributeVerb
                onClicked: actions.contribute()
            }
        }
        AbstractButton {
            id: wrap
            objectName: "wrapUpLink"
            visible: actions.isInitiator
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            height: 28
            implicitWidth: wrapText.implicitWidth + 12
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: wrapText.text
            KeyActivation.onActivated: clicked()
            background: FocusOutline { radius: 6; shown: wrap.visualFocus }
            contentItem: StyledText {
                id: wrapText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: L10n.t("Wrap up", "告一段落")
                font.pixelSize: 12
                color: "#8C000000"
            }
            onClicked: actions.askWrapUp()
        }
    }

    function _confirmWrapUp() {
        _showConfirmationDialog(head,
            L10n.t("Once wrapped up, no one can join; existing progress stays viewable.", "告一段落后不再可参与,已有的进展保留可回看。"),
            L10n.t("Wrap up", "告一段落"),
            L10n.t("Wrap it up?", "告一段落?")).then(function(yes) {
                if (actions) actions.answerWrapUp(yes === true)
            })
    }

    // The wrap-up question with its own two answers: a promise answering true for the action,
    // false for "Reconsider" or a dismissal.
    function _showConfirmationDialog(view, message, action, title) {
        const dialog = confirmDialog.createObject(SharedViews.popupHost(view), { message: message, action: action, title: title })
        const promise = new Promise(function(resolve) { dialog.answered.connect(resolve) })
        dialog.open()
        return promise
    }
    Component {
        id: confirmDialog
        Popup {
            id: dialog
            objectName: "wrapUpDialog"
            signal answered(bool yes)
            property string message
            property string action
            property string title
            property bool _answered: false
            function answer(yes) {
                if (_answered) return
                _answered = true
                answered(yes)
                close()
            }
            modal: true
            dim: true
            focus: true
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
            width: Math.min(320, parent ? parent.width - 48 : 320)
            x: parent ? (parent.width - width) / 2 : 0
            y: parent ? (parent.height - height) / 2 : 0
            padding: 22
            Overlay.modal: PopupBarrier { host: dialog.parent; color: Qt.rgba(0, 0, 0, 0.35) }
            background: Rectangle { radius: 16; color: "white" }
            onClosed: { answer(false); dialog.destroy() }
            contentItem: Column {
                spacing: 12
                StyledText { width: parent.width; wrapMode: Text.Wrap; text: dialog.title; textStyle: Theme.headlineSmall }
                StyledText { width: parent.width; wrapMode: Text.Wrap; text: dialog.message; textStyle: ({ size: 14, weight: 400, color: "#8C000000" }) }
                Row {
                    anchors.right: parent.right
                    spacing: 8
                    FocusTextButton { objectName: "dialogNo"; kind: "grey"; height: 36; textSize: 13; text: L10n.t("Reconsider", "再想想"); onClicked: dialog.answer(false) }
                    FocusTextButton { objectName: "dialogYes"; height: 36; textSize: 13; text: dialog.action; onClicked: dialog.answer(true) }
                }
            }
        }
    }
}
