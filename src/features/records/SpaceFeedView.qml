pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quarn

// The space feed in space mode: the group chips on top, then one member card per feed record,
// paged sideways. The page on display selects its member; pages passed while `animating`
// select nobody.
Column {
    id: view
    // The feed's records (a model with a "record" role) and how many there are.
    property var feed: null
    property int count: 0
    property bool loading: false
    property string selectedUserId: ""
    property bool animating: false
    property Component groupChips: null
    property var scrollPositions: ({})
    readonly property alias pager: pager
    signal selectUser(string userId)
    signal loadContent(var record)
    signal goalTapped(var record)

    objectName: "spaceFeedView"

    function _selectCard(index) {
        if (!feed) return
        const author = RecordPaging.selectionFor(feed, index, selectedUserId)
        if (author === "") return
        selectUser(author)
        loadContent(RecordPaging.recordAt(feed, index))
    }
    // A feed without the selected member selects its first page, after the frame.
    function _checkSelection() {
        if (!feed || count === 0 || RecordPaging.indexOfAuthor(feed, selectedUserId) >= 0) return
        selectionCheck.restart()
    }
    Timer {
        id: selectionCheck
        interval: 0
        onTriggered: if (view.visible && view.feed && view.count > 0 && RecordPaging.indexOfAuthor(view.feed, view.selectedUserId) < 0)
                         view._selectCard(0)
    }
    // Shows the page of `userId` (a member picked elsewhere), animated or at once.
    function showMember(userId, animate) {
        const index = RecordPaging.indexOfAuthor(feed, userId)
        if (index < 0) return
        if (animate) pager.animateTo(index)
        else pager.positionViewAtIndex(index, ListView.Beginning)
    }
    onSelectedUserIdChanged: _checkSelection()
    onCountChanged: _checkSelection()
    Component.onCompleted: _checkSelection()

    Loader {
        width: view.width
        sourceComponent: view.groupChips
        visible: item !== null
    }

    Item {
        width: view.width
        height: view.height - y
        Spinner {
            objectName: "feedSpinner"
            anchors.centerIn: parent
            width: 24
            height: 24
            visible: running
            running: view.count === 0 && view.loading
        }
        FeedPrompt {
            anchors.fill: parent
            visible: view.count === 0 && !view.loading
            title: L10n.t("No one has posted in this space yet", "这个空间还没人记录")
            subtitle: L10n.t("Try another group, or look through the members below", "换个分组看看，或在底部成员里找找")
        }
        RecordPager {
            id: pager
            objectName: "feedPager"
            anchors.fill: parent
            visible: view.count > 0
            model: view.feed
            scrollPositions: view.scrollPositions
            onPageMoved: (index) => { if (!view.animating) view._selectCard(index) }
            delegate: MemberCard {
                required record
                width: pager.width
                height: pager.height
                positions: view.scrollPositions
                onGoalTapped: view.goalTapped(record)
            }
        }
    }
}
