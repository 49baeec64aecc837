pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quarn

// The "Switch space" sheet: "My records" and every joined space, the shown one checked.
Item {
    id: switcher
    property AppSheet sheet: null
    readonly property real cap: (sheet && sheet.parent ? sheet.parent.height : 438) * 0.8 - 12
    implicitHeight: Math.min(sheetHead.y + sheetHead.height + 4 + list.contentHeight + 12, cap)

    readonly property SpaceSwitchModel viewModel: SpaceSwitchModel {
        id: rows
        onCloseRequested: if (switcher.sheet) switcher.sheet.done(undefined)
    }

    SheetHandle {
        id: handle
        objectName: "switcherHandle"
    }
    Item {
        id: sheetHead
        y: handle.height
        width: parent.width
        height: 40
        StyledText {
            anchors { left: parent.left; leftMargin: 20; verticalCenter: parent.verticalCenter }
            text: L10n.t("Switch space", "切换空间")
            textStyle: Theme.headlineSmall
        }
        AppButton {
            id: settingsBtn
            objectName: "switcherSettings"
            anchors { right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
            width: 30; height: 30
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: L10n.t("Settings", "设置")
            onClicked: rows.openSettings()
            background: FocusOutline {
                shown: settingsBtn.visualFocus
                radius: 8
                color: settingsBtn.down ? "#0F000000" : "transparent"
            }
            contentItem: Item {
                Icon { anchors.centerIn: parent; width: 19; height: 19; name: "settings"; color: "#8C000000" }
            }
        }
    }
    ListView {
        id: list
        objectName: "switcherList"
        anchors { top: sheetHead.bottom; topMargin: 4; left: parent.left; right: parent.right; bottom: parent.bottom }
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: rows
        delegate: AppButton {
            id: row
            required property int index
            required property string title
            required property bool chosen
            required property bool personal
            required property string avatar
            required property string spaceId
            width: ListView.view.width
            height: 56
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: title
            onClicked: rows.choose(index)
            background: FocusOutline {
                shown: row.visualFocus
                color: row.down ? "#08000000" : "transparent"
                // The divider before each space row.
                Rectangle {
                    visible: !row.personal
                    x: 62; width: parent.width - 62; height: 0.5
                    color: "#14000000"
                }
            }
            contentItem: Item {
                Rectangle {
                    visible: row.personal
                    x: 16; anchors.verticalCenter: parent.verticalCenter
                    width: 34; height: 34; radius: 8
                    color: "#F5F4F1"
                    Icon { anchors.centerIn: parent; width: 18; height: 18; name: "user"; color: "#59000000" }
                }
                SpaceAvatar {
                    visible: !row.personal
                    x: 16; anchors.verticalCenter: parent.verticalCenter
                    size: 34; radius: 8
                    name: row.title
                    spaceId: row.spaceId
                    avatar: row.avatar
                }
                StyledText {
                    x: 62
                    width: parent.width - 62 - (row.chosen ? 48 : 16)
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.title
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 16
                    font.weight: row.chosen ? Font.DemiBold : Font.Normal
                    color: "#E6000000"
                }
                Icon {
                    objectName: "checkMark"
                    visible: row.chosen
                    anchors { right: parent.right; rightMargin: 18; verticalCenter: parent.verticalCenter }
                    width: 20; height: 20
                    name: "check"
                    color: Theme.primary
                }
            }
        }
    }
}
