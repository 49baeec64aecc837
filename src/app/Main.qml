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

    WindowChrome {
        id: chrome
        anchors.fill: parent

        SimulatedBorder {
            anchors.fill: parent
            StackView {
                id: stack
                anchors.fill: parent
                Component.onCompleted: {
                    Router.navigator = stack
                    stack.push(Router.pageUrl(Router.location), {}, StackView.Immediate)
                    navigation.shownPath = Router.location
                }
                Component.onDestruction: Router.navigator = null

                Connections {
                    id: navigation
                    // The route of the page on top of the stack (a pop animates by the page it leaves).
                    property string shownPath: ""
                    target: Router
                    function onNavigated(action, path) {
                        const url = Router.pageUrl(path)
                        const op = Router.animates(path) ? StackView.PushTransition : StackView.Immediate
                        if (action === Router.Go)
                            stack.replace(null, url, {}, StackView.Immediate)
                        else if (action === Router.Push)
                            stack.push(url, {}, op)
                        else
                            stack.pop(Router.animates(navigation.shownPath) ? StackView.PopTransition : StackView.Immediate)
                        navigation.shownPath = path
                    }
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
