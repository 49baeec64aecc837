import QtQuick
import QtQuick.Controls
import Quarn

// A popup's close on a press outside, armed only once the second press of a double click can
// no longer arrive: the press that follows the click which opened the popup must not close it.
//   closePolicy: guard.policy
//   PressOutsideGuard { id: guard; popup: dialog }
QtObject {
    id: guard
    property Popup popup: null
    property bool armed: false
    readonly property int policy: armed ? (Popup.CloseOnEscape | Popup.CloseOnPressOutside) : Popup.CloseOnEscape

    readonly property Timer _arm: Timer {
        interval: SharedViews.doubleClickInterval()
        onTriggered: guard.armed = true
    }
    readonly property Connections _opening: Connections {
        target: guard.popup
        function onAboutToShow() {
            guard.armed = false
            guard._arm.restart()
        }
    }
}
