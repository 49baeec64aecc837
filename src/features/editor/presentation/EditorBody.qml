import QtQuick
import QtQuick.Controls
import Quarn

// The body between the title bar and the status bar: composing, the space feed by member, or
// the own wall. The composing view and the wall are built when first shown; from then on all
// three stay alive, so the compose text, its focus, both pager positions and the pages' scroll
// positions survive a switch.
Item {
    id: body
    readonly property alias model: editorModel
    clip: true
    // The views built when first shown are chosen once the screen is complete: a home screen's
    // start-up (which may enter the saved space at once) runs after this body's models are bound.
    property bool _complete: false
    Component.onCompleted: _complete = true

    EditorBodyModel {
        id: editorModel
        shown: body.visible
        onFrameWanted: if (body.Window.window) body.Window.window.requestUpdate()
        onFeedJumpRequested: (index) => feedView.pager.jumpTo(index)
        onFeedAnimateRequested: (index) => feedView.pager.animateTo(index)
        // The composing view and the wall exist once first shown (see their loaders).
        onWallJumpRequested: (index) => {
            const wall = wallView.item as PersonalWallView
            if (wall) wall.pager.jumpTo(index)
        }
        onFocusRequested: {
            const compose = composeField.item as ComposingView
            if (compose) compose.focusText()
        }
    }
    Connections {
        target: body.Window.window
        function onFrameSwapped() { editorModel.frameDrawn() }
    }

    Rectangle { anchors.fill: parent; color: "white" }

    // Composing: the composing view (a focus scope around the text field).
    Loader {
        id: composeField
        anchors.fill: parent
        visible: editorModel.view === "compose"
        active: (body._complete && editorModel.view === "compose") || item !== null
        sourceComponent: Component { ComposingView { bodyModel: editorModel } }
    }

    // Gives the compose field the keys at once: keys typed right after "+" go there, not to the
    // control that started composing.
    function focusCompose() {
        const compose = composeField.item as ComposingView
        if (compose && composeField.visible) compose.focusText()
    }

    // Scroll positions of the record pages, per member and per own record, while the body lives.
    property var scrollPositions: ({})

    // The space feed, one member card per page, under the group chips.
    SpaceFeedView {
        id: feedView
        anchors.fill: parent
        visible: editorModel.view === "feed"
        feed: editorModel.feedPages
        count: editorModel.feedPages.count
        loading: SpaceFeedController.loading
        scrollPositions: body.scrollPositions
        groupChips: Component { GroupChips {} }
        onPageTurned: (index) => editorModel.feedPageTurned(index)
        Component.onCompleted: {
            editorModel.setFeedPagerAttached(true)
            pager.jumpTo(editorModel.feedInitialPage)
        }
        Component.onDestruction: editorModel.setFeedPagerAttached(false)
    }
    Connections {
        target: feedView.pager
        function onCurrentIndexChanged() { editorModel.setFeedPage(feedView.pager.currentIndex) }
        function onMoveFinished() { editorModel.feedMoveFinished() }
    }

    // The own wall, one record per page.
    Loader {
        id: wallView
        anchors.fill: parent
        visible: editorModel.view === "wall"
        active: (body._complete && editorModel.view === "wall") || item !== null
        sourceComponent: Component {
            PersonalWallView {
                records: editorModel.wallPages
                count: editorModel.wallPages.count
                loading: MyRecordsController.loading
                loaded: MyRecordsController.loaded
                pocketOnly: MyRecordsController.pocketOnly
                scrollPositions: body.scrollPositions
                onPageTurned: (index) => editorModel.wallPageTurned(index)
                onFilterTapped: editorModel._footprintFilter()
                Component.onCompleted: editorModel.setWallPagerAttached(true)
                Component.onDestruction: editorModel.setWallPagerAttached(false)
            }
        }
    }
}
