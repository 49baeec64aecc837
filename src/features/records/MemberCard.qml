import QtQuick
import Quarn

// One page of the space feed: the author's header, then the record body.
RecordPage {
    id: card
    property var record
    property bool isTodayRecord: presenter.today
    readonly property RecordViewModel presenter: recordModel
    signal goalTapped()

    objectName: "memberCard"
    scrollKey: "scroll_" + recordModel.authorId

    RecordViewModel { id: recordModel; record: card.record }
    RecordsTimelineOpener { id: timeline }

    function _showMyRecords(spaceId) {
        if (UserInfoController.userId === "") return null
        return timeline.showRecordsTimelineSheet(card, "myPosts", { teamId: spaceId }, L10n.t("My posts", "我发过的"), null)
    }

    Item {
        width: parent.width
        height: 40 + 12
        AuthorAvatar {
            id: avatar
            size: 40
            radius: 12
            userId: recordModel.authorId
            authorAvatar: recordModel.avatar
            authorName: recordModel.displayName
        }
        Column {
            x: 52
            width: parent.width - x - (myPosts.visible ? myPosts.width + 8 : 0)
            anchors.top: avatar.top
            anchors.topMargin: recordModel.hasTime ? 0 : 10
            spacing: 2
            StyledText {
                objectName: "authorName"
                width: parent.width
                elide: Text.ElideRight
                maximumLineCount: 1
                text: recordModel.displayName
                textStyle: ({ size: 15, weight: 700, color: "#E6000000" })
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Row {
                visible: recordModel.hasTime
                spacing: 6
                StyledText { objectName: "whenText"; text: recordModel.whenText; textStyle: Theme.bodySmall; anchors.verticalCenter: parent.verticalCenter }
                TodayBadge { visible: recordModel.today; anchors.verticalCenter: parent.verticalCenter }
            }
        }
        Item {
            id: myPosts
            objectName: "myPostsLink"
            visible: recordModel.isOwn
            anchors.right: parent.right
            y: 10
            width: myPostsRow.implicitWidth
            height: 20
            activeFocusOnTab: visible
            KeyActivation.onActivated: card._showMyRecords(recordModel.teamId)
            Accessible.role: Accessible.Link
            Accessible.name: L10n.t("My posts", "我发过的")
            Row {
                id: myPostsRow
                spacing: 2
                StyledText { text: L10n.t("My posts", "我发过的"); textStyle: ({ size: 13, weight: 500, color: Theme.primary }) }
                Icon { name: "chevron-right"; width: 14; height: 14; color: Theme.primary; anchors.verticalCenter: parent.verticalCenter }
            }
            MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: card._showMyRecords(recordModel.teamId) }
        }
    }

    RecordBody {
        width: parent.width
        presenter: recordModel
        textSize: 14
        textLineHeight: 1.5
        onGoalTapped: card.goalTapped()
    }
}
