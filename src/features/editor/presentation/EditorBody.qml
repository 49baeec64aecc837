import QtQuick
import QtQuick.Controls
import Quarn

// The body between the title bar and the status bar: composing, the space feed by member, or
// the own wall. All three stay alive, so the compose text, its focus, both pager positions and
// the pages' scroll positions survive a switch.
Item {
    id: body
    readonly property alias model: model
    clip: true

    EditorBodyModel {
        id: model
        shown: body.visible
        onFrameWanted: if (body.Window.window) body.Window.window.requestUpdate()
        onFeedJumpRequested: (index) => feedView.pager.jumpTo(index)
        onFeedAnimateRequested: (index) => feedView.pager.animateTo(index)
        onWallJumpRequested: (index) => {
            wallView.wallIndex = index
            wallView.pager.jumpTo(index)
        }
        onFocusRequested: composeField.forceActiveFocus()
    }
    Connections {
        target: body.Window.window
        function onFrameSwapped() { model.frameDrawn() }
    }

    Rectangle { anchors.fill: parent; color: "white" }

    // Composing: the composing view (a focus scope around the text field).
    ComposingView {
        id: composeField
        anchors.fill: parent
        visible: model.view === "compose"
        bodyModel: model
    }

    // Scroll positions of the record pages, per member and per own record, while the body lives.
    property var scrollPositions: ({})

    // The space feed, one member card per page, under the group chips.
    SpaceFeedView {
        id: feedView
        anchors.fill: parent
        visible: model.view === "feed"
        feed: model.feedPages
        count: model.feedPages.count
        loading: SpaceFeedController.loading
        selectedUserId: WatchController.selectedUserId
        animating: model.animating
        scrollPositions: body.scrollPositions
        groupChips: Component { GroupChips {} }
        onSelectUser: (userId) => model.selectMember(userId)
        onLoadContent: (record) => model.showReadOnly(record)
        Component.onCompleted: {
            model.setFeedPagerAttached(true)
            pager.jumpTo(model.feedInitialPage)
        }
        Component.onDestruction: model.setFeedPagerAttached(false)
    }
    Connections {
        target: feedView.pager
        function onCurrentIndexChanged() { model.setFeedPage(feedView.pager.currentIndex) }
        function onMoveFinished() { model.feedMoveFinished() }
    }

    // The own wall, one record per page.
    PersonalWallView {
        id: wallView
        anchors.fill: parent
        visible: model.view === "wall"
        records: model.wallPages
        count: model.wallPages.count
        loading: MyRecordsController.loading
        loaded: MyRecordsController.loaded
        pocketOnly: MyRecordsController.pocketOnly
        wallIndex: model.wallIndex
        scrollPositions: body.scrollPositions
        onWallIndexChanged: model.wallIndex = wallIndex
        onSetPocketOnly: (on) => MyRecordsController.choosePocketOnly(on)
        onLoadContent: (record) => model.showReadOnly(record)
        Component.onCompleted: model.setWallPagerAttached(true)
        Component.onDestruction: model.setWallPagerAttached(false)
    }
}
