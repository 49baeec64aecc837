import QtQuick
import QtQuick.Controls
import Quarn

// The status bar under the body: the draft's goal period on the left, its visibility on the right.
Rectangle {
    id: bar
    readonly property alias model: status
    height: status.shown ? 32 : 0
    visible: status.shown
    color: "white"
    clip: true

    readonly property EditorStatusBarModel viewModel: EditorStatusBarModel { id: status }
    ComposeSheets { id: sheets }

    function _openGoalPeriod() {
        return sheets.showGoalPeriodSheet(bar, status.goalStart, status.recordId, status.goalSpaceId,
                                          status.goalEnd, status.authorId)
    }

    Rectangle { width: parent.width; height: 0.5; color: "#14000000" }

    AbstractButton {
        id: goalPill
        objectName: "goalPill"
        visible: status.goalPillShown
        anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
        height: 22
        width: goalRow.implicitWidth + 16
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        // Named by what it is, the period it shows read out as its description; not in the
        // tree while hidden.
        Accessible.name: L10n.t("Goal period", "目标周期")
        Accessible.description: status.goalText
        Accessible.ignored: !visible
        KeyActivation.onActivated: clicked()
        onClicked: bar._openGoalPeriod()
        background: FocusOutline {
            shown: goalPill.visualFocus
            radius: height / 2
            color: Qt.rgba(status.goalColor.r, status.goalColor.g, status.goalColor.b, 0.12)
        }
        contentItem: Item {
            Row {
                id: goalRow
                anchors.centerIn: parent
                spacing: 4
                Icon { anchors.verticalCenter: parent.verticalCenter; width: 12; height: 12; name: "goal"; color: status.goalColor }
                StyledText {
                    objectName: "goalText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: status.goalText
                    font.pixelSize: 12
                    color: status.goalColor
                }
            }
        }
    }

    AbstractButton {
        id: visButton
        objectName: "visibilityButton"
        anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
        height: 24
        width: visRow.implicitWidth + 8
        enabled: status.canChangeVisibility
        focusPolicy: status.canChangeVisibility ? Qt.StrongFocus : Qt.NoFocus
        Accessible.role: Accessible.Button
        Accessible.name: status.visText
        KeyActivation.onActivated: clicked()
        onClicked: if (status.canChangeVisibility) sheets.onShowPermissionDialog(bar)
        background: FocusOutline { radius: 6; shown: visButton.visualFocus }
        contentItem: Item {
            Row {
                id: visRow
                anchors.centerIn: parent
                spacing: 4
                Icon { anchors.verticalCenter: parent.verticalCenter; width: 13; height: 13; name: status.visIcon; color: "#8C000000" }
                StyledText {
                    objectName: "visibilityText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: status.visText
                    font.pixelSize: 12
                    color: "#8C000000"
                }
                Icon {
                    objectName: "visibilityChevron"
                    visible: status.canChangeVisibility
                    anchors.verticalCenter: parent.verticalCenter
                    width: 12; height: 12
                    name: "chevron-right"
                    color: "#8C000000"
                }
            }
        }
    }
}
