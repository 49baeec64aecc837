import QtQuick
import QtQuick.Controls
import Quarn

// The pill at the end of the group chips: "Happenings" when idle (opens the matters panel), the
// time left while a session runs (opens the full view), "Log takeaways" when it has finished.
AbstractButton {
    id: pill
    objectName: "focusPill"
    readonly property alias model: pillModel
    readonly property bool tinted: pillModel.face !== "idle"

    visible: pillModel.shown
    width: visible ? implicitWidth : 0
    implicitWidth: faceRow.implicitWidth + 20
    implicitHeight: 26
    height: 26
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: pillModel.label
    KeyActivation.onActivated: pillModel.tap()
    onClicked: pillModel.tap()

    FocusButtonModel {
        id: pillModel
        onOpenMattersPanel: pill._showMattersPanel()
        onOpenRunning: pill._showRunningSheet()
        onOpenFinished: pill._showFinishedSheet()
    }

    background: FocusOutline {
        shown: pill.visualFocus
        radius: 13
        color: pill.tinted ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.10)
                           : (pill.down ? "#0A000000" : "transparent")
    }
    contentItem: Item {
        Row {
            id: faceRow
            anchors.centerIn: parent
            spacing: 4
            Icon {
                visible: pillModel.face !== "finished"
                anchors.verticalCenter: parent.verticalCenter
                width: 13; height: 13
                name: pillModel.face === "running" ? "timer" : "matter"
                color: pill.tinted ? Theme.primary : "#8C000000"
            }
            StyledText {
                objectName: "focusPillText"
                anchors.verticalCenter: parent.verticalCenter
                text: pillModel.label
                font.pixelSize: 12
                font.weight: pill.tinted ? Font.DemiBold : Font.Medium
                color: pill.tinted ? Theme.primary : "#8C000000"
            }
        }
    }

    // Sheets open over the pill's window.
    function _host() { return pill }

    function _showMattersPanel() {
        SharedViews.showAppSheet(_host(), mattersPanel)
    }
    function _showStartSheet(creating, preselected) {
        startSheetOpener.creating = creating === true
        startSheetOpener.preselected = preselected || ({})
        SharedViews.showAppSheet(_host(), startSheet)
    }
    function _showRunningSheet() {
        const view = fullScreen.createObject(SharedViews.popupHost(pill)) as Popup
        view.open()
        return view
    }
    function _showFinishedSheet() {
        SharedViews.showAppSheet(_host(), finishedSheet)
    }
    function _showMatterSheet(matter) {
        matterSheet.showMatterSheet(pill, matter)
    }

    QtObject {
        id: startSheetOpener
        property bool creating: false
        property var preselected: ({})
    }
    MatterSheetOpener { id: matterSheet }

    Component {
        id: mattersPanel
        FocusMattersPanel {
            button: pill
        }
    }
    Component {
        id: startSheet
        FocusStartSheet {
            button: pill
            buttonModel: pillModel
            creating: startSheetOpener.creating
            preselected: startSheetOpener.preselected
        }
    }
    Component {
        id: finishedSheet
        FocusFinishedSheet {}
    }
    Component {
        id: fullScreen
        FocusFullScreen {
            buttonModel: pillModel
        }
    }
}
