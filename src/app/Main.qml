import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Quarn

// The root window: one frameless 508 × 438 window whose StackView follows the router. The
// window shell shows it once its set-up options are applied, so no framed window flashes.
ApplicationWindow {
    id: window
    title: AppWindow.title
    width: AppWindow.designWidth
    height: AppWindow.designHeight
    minimumWidth: width
    minimumHeight: height
    maximumWidth: width
    maximumHeight: height
    flags: Qt.Window | Qt.FramelessWindowHint
    visible: false
    color: "transparent"
    font.family: Theme.fontFamily
    // Popups open over the card, not over the shadow margin around it (SharedViews.popupHost).
    readonly property Item popupHost: chrome.cardArea
    // A control reached by Tab inside a scrolled list or page scrolls into view.
    onActiveFocusItemChanged: SharedViews.revealFocus(activeFocusItem)

    WindowChrome {
        id: chrome
        anchors.fill: parent

        SimulatedBorder {
            anchors.fill: parent
            StackView {
                id: stack
                anchors.fill: parent
                // The router gives the first page: just before the first frame, or at the first
                // navigation when that comes sooner.
                Component.onCompleted: Router.navigator = stack
                Component.onDestruction: Router.navigator = null

                // The router decides the page and the transition; the stack only follows.
                Connections {
                    target: Router
                    function onReplaced(page) { stack.replace(null, page, {}, StackView.Immediate) }
                    function onPushed(page, operation) { stack.push(page, {}, operation) }
                    function onPopped(operation) { stack.pop(operation) }
                }
            }
        }
    }

    // Above the popups' barriers too: a toast raised from a sheet or dialog shows undimmed.
    ToastHost {
        id: toastHost
        parent: Overlay.overlay
        z: 1000000
        anchors.fill: parent
        anchors.margins: chrome.margin
    }
}
