import QtQuick
import Quarn

// The signed-in frame: the WebSocket listener, the refocus refresh, and the page: the main page
// and the comment screen on the two faces of a page flip while animation mode is on, else the
// main page alone. A change of the preference keeps the same main page and brings it to the front.
Item {
    id: home
    readonly property string routePath: "/home"
    readonly property alias flip: pageFlip
    readonly property Item editPage: mainPage

    // First, so it is completed last: its start-up loads run once the models of the main page
    // are bound, before the screen's first frame, which then shows what the saved state gives.
    HomeScreenStateModel {
        id: homeState
        flipState: pageFlip.flipState
    }

    WsListener {
        anchors.fill: parent
        FocusRefreshListener {
            anchors.fill: parent
            PageFlipBuilder {
                id: pageFlip
                objectName: "pageFlip"
                anchors.fill: parent
                visible: homeState.switchEffect
                duration: 500
                maxTilt: 0.003
                maxShrink: 0.2
                front: Component { Item { id: frontFace } }
                back: Component {
                    CommentPage {
                        id: commentFace
                        switchEffect: true
                        shown: !pageFlip.flipState.showsFront && !pageFlip.flipState.turning
                        onCloseRequested: TrayMenu.close()
                        onFlipRequested: pageFlip.flip()
                    }
                }
            }
        }
    }

    // The one main page: placed on the flip's front face while animation mode is on, else over
    // the whole screen; it is never rebuilt by a change of the preference.
    EditPage {
        id: mainPage
        parent: homeState.mainPageOnFace && pageFlip.frontItem ? pageFlip.frontItem : home
        anchors.fill: parent
        flipGiven: homeState.switchEffect
        // `flip` here would name the page's own signal, not the flip.
        onFlip: pageFlip.flip()
    }
}
