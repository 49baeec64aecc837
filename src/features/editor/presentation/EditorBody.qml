import QtQuick
import QtQuick.Controls
import Quarn

// The body between the title bar and the status bar: composing, the space feed by member, or
// the own wall. All three stay alive, so the compose text, its focus and both pager positions
// survive a switch.
Item {
    id: body
    readonly property alias model: model
    clip: true

    EditorBodyModel {
        id: model
        shown: body.visible
        onFrameWanted: if (body.Window.window) body.Window.window.requestUpdate()
        onFeedJumpRequested: (index) => feedPager.jumpTo(index)
        onFeedAnimateRequested: (index) => feedPager.animateTo(index)
        onWallJumpRequested: (index) => wallPager.jumpTo(index)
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

    // A record page until the record views land: author, time and text.
    component RecordPage: Item {
        id: recordPage
        required property string authorId
        required property string authorName
        required property var authorAvatar
        required property string timeText
        required property string text
        width: ListView.view ? ListView.view.width : 0
        height: ListView.view ? ListView.view.height : 0
        Row {
            id: author
            x: 20; y: 16
            spacing: 10
            AuthorAvatar {
                size: 32
                round: true
                userId: recordPage.authorId
                authorName: recordPage.authorName
                authorAvatar: recordPage.authorAvatar
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                StyledText { text: recordPage.authorName; textStyle: Theme.labelLarge; width: Math.min(implicitWidth, 300); elide: Text.ElideRight }
                StyledText { text: recordPage.timeText; textStyle: Theme.bodySmall }
            }
        }
        Flickable {
            anchors { top: author.bottom; topMargin: 12; left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: 20; rightMargin: 64 }
            contentHeight: recordText.implicitHeight + 12
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            StyledText {
                id: recordText
                width: parent.width
                text: recordPage.text
                wrapMode: Text.Wrap
                textStyle: Theme.bodyLarge
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    component EmptyOrLoading: Item {
        property bool loading: false
        property string text: ""
        BusyIndicator { anchors.centerIn: parent; running: parent.loading; visible: parent.loading; width: 28; height: 28 }
        StyledText {
            anchors.centerIn: parent
            visible: !parent.loading
            text: parent.text
            color: Theme.textTertiary
        }
    }

    // The space feed, one member per page, under the group chips.
    Item {
        anchors.fill: parent
        visible: model.view === "feed"
        GroupChips { id: chips; width: parent.width }
        HorizontalPager {
            id: feedPager
            objectName: "feedPager"
            anchors { top: chips.bottom; left: parent.left; right: parent.right; bottom: parent.bottom }
            model: model.feedPages
            initialPage: model.feedInitialPage
            delegate: RecordPage {}
            Component.onCompleted: model.setFeedPagerAttached(true)
            Component.onDestruction: model.setFeedPagerAttached(false)
            onPageChanged: model.setFeedPage(page)
            onPageSelected: (index) => model.feedPageReported(index)
            onMoveFinished: model.feedMoveFinished()
        }
        EmptyOrLoading {
            anchors.fill: feedPager
            visible: feedPager.count === 0
            loading: model.feedLoading
            text: model.feedEmptyText
        }
    }

    // The own wall, one record per page.
    Item {
        anchors.fill: parent
        visible: model.view === "wall"
        HorizontalPager {
            id: wallPager
            objectName: "wallPager"
            anchors.fill: parent
            model: model.wallPages
            delegate: RecordPage {}
            Component.onCompleted: model.setWallPagerAttached(true)
            Component.onDestruction: model.setWallPagerAttached(false)
            onPageSelected: (index) => model.wallPageReported(index)
        }
        EmptyOrLoading {
            anchors.fill: parent
            visible: wallPager.count === 0
            loading: model.wallLoading
            text: model.wallEmptyText
        }
    }
}
