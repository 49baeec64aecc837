import QtQuick
import QtQuick.Controls
import Quarn

// The composing toolbar: media, emoji, cards, goal and shared matter, as the space allows.
Rectangle {
    id: bar
    height: 50
    color: "white"
    readonly property alias model: tools

    readonly property EditorToolbarModel viewModel: EditorToolbarModel { id: tools }
    ComposeSheets { id: sheets }
    MatterLaunchOpener { id: matterLaunch }

    Rectangle { width: parent.width; height: 0.5; color: "#14000000" }

    // One tool (`_tool`): a 23-px icon, tinted when active, grey and inert when disabled.
    component Tool: AbstractButton {
        id: tool
        property string glyph
        property bool active: false
        implicitWidth: 33
        implicitHeight: 33
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        KeyActivation.onActivated: if (enabled) clicked()
        background: FocusOutline {
            shown: tool.visualFocus
            radius: 8
            color: tool.active ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.10)
                 : tool.down ? "#0A000000" : "transparent"
        }
        contentItem: Item {
            Icon {
                anchors.centerIn: parent
                width: 23; height: 23
                name: tool.glyph
                color: tool.enabled ? Theme.primary : "#40000000"
            }
        }
    }

    Row {
        anchors { left: parent.left; leftMargin: 17; verticalCenter: parent.verticalCenter }
        spacing: 14
        Tool {
            objectName: "toolMedia"
            glyph: "image"
            enabled: tools.mediaEnabled
            Accessible.name: L10n.t("Image or video", "图片或视频")
            onClicked: tools.pickMedia(bar)
        }
        Tool {
            objectName: "toolEmoji"
            glyph: "emoji"
            Accessible.name: L10n.t("Emoji", "表情")
            onClicked: sheets.onShowEmojiDialog(bar)
        }
        Tool {
            objectName: "toolCards"
            glyph: "card"
            active: tools.cardActive
            Accessible.name: L10n.t("Card", "卡片")
            onClicked: sheets.showCardPaletteSheet(bar)
        }
        Tool {
            objectName: "toolGoal"
            visible: tools.goalShown
            glyph: "goal"
            active: tools.goalActive
            Accessible.name: L10n.t("Goal", "目标")
            onClicked: sheets.onShowOkrDialog(bar)
        }
        Tool {
            objectName: "toolMatter"
            visible: tools.matterShown
            glyph: "matter"
            active: tools.matterActive
            Accessible.name: L10n.t("Shared matter", "一起做")
            onClicked: matterLaunch.showMatterLaunchSheet(bar)
        }
    }
}
