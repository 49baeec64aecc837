pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quarn

// "Connect AI assistant": bridge readiness, the footprint target, the self-test and the
// eleven AI clients with connect, disconnect and copy. The logic is AiConnectPageState.
Item {
    id: page
    readonly property alias pageState: pageState
    readonly property string routePath: "/setting/ai"
    readonly property alias flickable: flick
    readonly property alias targetMenu: targetMenu
    readonly property color orange: "#FF9500"

    AiConnectPageState { id: pageState }

    Rectangle { anchors.fill: parent; color: Theme.pageBackground }

    SettingsAppBar {
        id: appBar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 44
        title: L10n.t("Connect AI assistant", "连接 AI 助手")
        onBack: pageState.leave()
    }

    Flickable {
        id: flick
        anchors { left: parent.left; right: parent.right; top: appBar.bottom; bottom: parent.bottom }
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        ColumnLayout {
            id: column
            x: 16
            y: 12
            width: flick.width - 32
            spacing: 10

            StyledText {
                Layout.fillWidth: true
                textStyle: Theme.bodySmall
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                lineHeight: 1.15
                text: L10n.t("Once connected, your AI assistant can read what teammates have gotten to, and publish your own work footprints. It never touches your credentials. Note: clients read the config only at startup — restart after connecting or disconnecting.",
                             "接上以后,你的 AI 助手能读到队友做到哪一步了,也能把你这段活整理成足迹发出去。凭证一步都不给它。注意:客户端只在启动时读配置,接入或断开都要重开它。")
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            Rectangle {
                objectName: "notReadyNotice"
                visible: !pageState.bridgeReady
                Layout.fillWidth: true
                implicitHeight: notice.implicitHeight + 16
                radius: 10
                color: "#1AFF9500"
                StyledText {
                    id: notice
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 10 }
                    color: page.orange
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    text: L10n.t("Quarn isn't ready yet (usually means not logged in). Log in and come back.",
                                 "Quarn 还没准备好(通常是没登录)。登录后回来再接。")
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }

            Rectangle {
                objectName: "handshakeNotice"
                visible: pageState.handshakeFailed
                Layout.fillWidth: true
                implicitHeight: handshakeText.implicitHeight + 16
                radius: 10
                color: "#1AFF9500"
                StyledText {
                    id: handshakeText
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 10 }
                    color: page.orange
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    text: L10n.t("Quarn couldn't save its connection file, so AI assistants can't find it. Check that Quarn's data folder is writable and has free space, then sign in again.",
                                 "Quarn 存不下连接文件,AI 助手找不到它。请检查 Quarn 的数据文件夹能否写入、空间是否够用,然后重新登录。")
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }

            // Where footprints go.
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 60
                radius: 12
                color: "white"
                ColumnLayout {
                    anchors { left: parent.left; right: changeButton.left; leftMargin: 14; rightMargin: 8; verticalCenter: parent.verticalCenter }
                    spacing: 3
                    StyledText {
                        text: L10n.t("Publish footprints to", "足迹发到")
                        font.pixelSize: 14
                    }
                    StyledText {
                        objectName: "targetLabel"
                        Layout.fillWidth: true
                        textStyle: Theme.bodySmall
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        text: pageState.targetLabel
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
                SettingsTextButton {
                    id: changeButton
                    objectName: "changeButton"
                    anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
                    text: L10n.t("Change", "更改")
                    onClicked: targetMenu.open()
                }
                SettingsMenu {
                    id: targetMenu
                    y: parent.height + 4
                    x: parent.width - width
                    model: pageState.targetMenu
                    onChosen: (value) => pageState.chooseTarget(value)
                }
            }

            // The self-test.
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 60
                radius: 12
                color: "white"
                StyledText {
                    objectName: "selfTestText"
                    anchors { left: parent.left; right: selfTestButton.left; leftMargin: 14; rightMargin: 8; verticalCenter: parent.verticalCenter }
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    color: pageState.selfTestTone === "primary" ? Theme.primary
                         : pageState.selfTestTone === "orange" ? page.orange : Theme.textSecondary
                    text: pageState.selfTestText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                SettingsTextButton {
                    id: selfTestButton
                    objectName: "selfTestButton"
                    anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
                    text: L10n.t("Self-test", "自检")
                    enabled: pageState.selfTestEnabled
                    textColor: pageState.bridgeReady ? Theme.primary : Theme.textTertiary
                    onClicked: pageState.selfTest()
                }
            }

            // The AI clients.
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: clientColumn.implicitHeight
                radius: 12
                color: "white"
                Column {
                    id: clientColumn
                    width: parent.width
                    Repeater {
                        id: clientRows
                        objectName: "clientRows"
                        model: pageState.clients
                        delegate: Item {
                            id: clientRow
                            required property int index
                            required property string clientId
                            required property string name
                            required property bool installed
                            required property bool connected
                            required property string subtitle
                            required property bool canCopy
                            required property string action
                            required property bool actionEnabled
                            objectName: "client_" + clientId
                            width: clientColumn.width
                            height: 56

                            Rectangle {
                                visible: clientRow.index > 0
                                anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 14 }
                                height: 1
                                color: "#0F000000"
                            }
                            Rectangle {
                                id: dot
                                x: 14
                                anchors.verticalCenter: parent.verticalCenter
                                width: 6; height: 6; radius: 3
                                color: clientRow.connected ? "#34C759" : "#26000000"
                            }
                            Column {
                                anchors { left: dot.right; leftMargin: 10; right: copyButton.left; rightMargin: 6; verticalCenter: parent.verticalCenter }
                                spacing: 2
                                StyledText {
                                    width: parent.width
                                    elide: Text.ElideRight
                                    font.pixelSize: 14
                                    color: clientRow.installed ? Theme.textPrimary : Theme.textTertiary
                                    text: clientRow.name
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text + (clientRow.subtitle ? ", " + clientRow.subtitle : "")
                                }
                                StyledText {
                                    visible: clientRow.subtitle !== ""
                                    width: parent.width
                                    elide: Text.ElideRight
                                    textStyle: Theme.bodySmall
                                    font.pixelSize: 11
                                    text: clientRow.subtitle
                                }
                            }
                            AbstractButton {
                                id: copyButton
                                objectName: "copy"
                                anchors { right: actionButton.left; rightMargin: 2; verticalCenter: parent.verticalCenter }
                                width: 30; height: 30
                                enabled: clientRow.canCopy
                                hoverEnabled: true
                                activeFocusOnTab: true
                                Accessible.name: L10n.t("Copy config", "复制配置") + " " + clientRow.name
                                ToolTip.visible: hovered || visualFocus
                                ToolTip.delay: 400
                                ToolTip.text: L10n.t("Copy config", "复制配置")
                                onClicked: pageState.copy(clientRow.clientId)
                                KeyActivation.onActivated: if (enabled) clicked()
                                background: FocusOutline {
                                    shown: copyButton.visualFocus
                                    ringWidth: 2
                                    radius: 8
                                    color: copyButton.hovered && copyButton.enabled ? "#0A000000" : "transparent"
                                }
                                contentItem: Item {
                                    readonly property color ink: copyButton.enabled ? Theme.textSecondary : "#26000000"
                                    Rectangle { x: 10; y: 7; width: 10; height: 12; radius: 2; color: "transparent"; border.color: parent.ink; border.width: 1.4 }
                                    Rectangle { x: 7; y: 10; width: 10; height: 12; radius: 2; color: "white"; border.color: parent.ink; border.width: 1.4 }
                                }
                            }
                            SettingsTextButton {
                                id: actionButton
                                objectName: "action"
                                anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
                                text: clientRow.action
                                enabled: clientRow.actionEnabled
                                Accessible.name: text + " " + clientRow.name
                                onClicked: clientRow.connected ? pageState.disconnectClient(clientRow.clientId)
                                                               : pageState.connectClient(clientRow.clientId)
                            }
                        }
                    }
                }
            }
        }
    }
}
