import QtQuick
import QtQuick.Controls
import Quarn

// The full-window focus view: the countdown in its ring, who is focusing now, and "Finish this
// focus". The back arrow or Escape leaves it without ending the session.
Popup {
    id: view
    objectName: "focusFullScreen"
    signal finishRequested()
    // The pill that opened the view: it opens the finished sheet after a finish, while it shows.
    property FocusButtonModel buttonModel: null

    x: 0
    y: 0
    width: parent ? parent.width : 508
    height: parent ? parent.height : 438
    padding: 0
    modal: true
    dim: false
    focus: true
    closePolicy: Popup.CloseOnEscape
    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 200 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 120 } }
    background: Item {}
    // A finish under way outlives the view: left by the back arrow meanwhile, the finished
    // sheet still follows the answer.
    onClosed: if (!session.busy) view.destroy()

    FocusSessionModel {
        id: session
        pill: view.buttonModel
        onFinishDone: {
            const open = view.visible
            if (open) view.close()
            view.finishRequested()
            if (!open) view.destroy()
        }
    }

    contentItem: SimulatedBorder {
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: "white"

            CustomDragToMoveArea {
                anchors { left: parent.left; right: parent.right; top: parent.top }
                height: 44
            }
            AbstractButton {
                id: back
                objectName: "focusBack"
                x: 10; y: 8
                width: 30; height: 30
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: L10n.t("Back", "返回")
                KeyActivation.onActivated: view.close()
                onClicked: view.close()
                background: FocusOutline {
                    shown: back.visualFocus
                    radius: 8
                    color: back.down ? "#0F000000" : "transparent"
                }
                contentItem: Item {
                    Icon { anchors.centerIn: parent; width: 20; height: 20; name: "back"; color: "#CC000000" }
                }
            }

            // Below the drag strip where the page is tall enough; on a shorter page it moves up
            // beside the back arrow so the presence line stays clear of the finish button.
            Column {
                id: middle
                anchors.horizontalCenter: parent.horizontalCenter
                y: Math.max(4, Math.min(44, finish.y - 12 - height))
                width: parent.width - 96
                StyledText {
                    objectName: "focusHeadline"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    text: FocusController.headline
                    textStyle: Theme.headlineSmall
                }
                Item { width: 1; height: 26 }
                FocusRing {
                    objectName: "focusRing"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 216; height: 216
                    progress: FocusController.ringProgress
                    Column {
                        anchors.centerIn: parent
                        spacing: 2
                        FocusClockText {
                            objectName: "focusTime"
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: FocusController.timeText
                        }
                        StyledText {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: FocusController.totalText
                            textStyle: Theme.bodySmall
                        }
                    }
                }
                Item { width: 1; height: 22 }
                StyledText {
                    objectName: "focusPresence"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    text: FocusController.presenceLine
                    textStyle: ({ size: 13, weight: 400, color: "#8C000000" })
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }

            FocusTextButton {
                id: finish
                objectName: "focusFinish"
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: 24; rightMargin: 24; bottomMargin: 20 }
                height: 44
                text: L10n.t("Finish this focus", "完成这次专注")
                enabled: !session.busy
                onClicked: session.finish()
            }
        }
    }
    Component.onCompleted: back.forceActiveFocus()
}
