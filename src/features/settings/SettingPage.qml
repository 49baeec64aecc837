import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Shapes
import Quarn

// Settings: theme, language, the three window switches, the AI connection screen and the
// account. The logic is SettingPageState.
Item {
    id: page
    readonly property string routePath: "/setting"
    readonly property alias pageState: pageState
    readonly property alias languageMenu: languageMenu
    readonly property alias flickable: flick

    SettingPageState { id: pageState }

    Rectangle { anchors.fill: parent; color: Theme.pageBackground }

    SettingsAppBar {
        id: appBar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 44
        title: L10n.t("Settings", "设置")
        onBack: pageState.leave()
    }

    component SettingDivider: Rectangle {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        implicitHeight: 1
        color: "#0F000000"
    }

    Flickable {
        id: flick
        anchors { left: parent.left; right: parent.right; top: appBar.bottom; bottom: parent.bottom }
        contentHeight: card.height + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        Rectangle {
            id: card
            x: 16; y: 16
            width: flick.width - 32
            height: rows.implicitHeight
            radius: 12
            color: "white"

            ColumnLayout {
                id: rows
                width: parent.width
                spacing: 0

                // Theme
                SettingRow {
                    id: themeRow
                    label: L10n.t("Theme", "主题设置")
                    SwitchColorBlock {
                        objectName: "themeDots"
                        anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
                        current: pageState.themeIndex
                        accessibleName: themeRow.label
                        onChosen: (index) => pageState.chooseTheme(index)
                    }
                }
                SettingDivider {}

                // Language
                SettingRow {
                    id: languageRow
                    label: L10n.t("Language", "语言")
                    AbstractButton {
                        id: languageButton
                        objectName: "languageButton"
                        anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
                        implicitWidth: languageText.implicitWidth + 28
                        implicitHeight: 32
                        activeFocusOnTab: true
                        hoverEnabled: true
                        Accessible.name: languageRow.label
                        Accessible.description: languageText.text
                        Accessible.role: Accessible.ComboBox
                        onClicked: languageMenu.open()
                        KeyActivation.onActivated: languageMenu.open()
                        background: FocusOutline {
                            shown: languageButton.visualFocus
                            ringWidth: 2
                            radius: 8
                            color: languageButton.hovered ? "#0A000000" : "transparent"
                        }
                        contentItem: Item {
                            StyledText {
                                id: languageText
                                objectName: "languageLabel"
                                x: 6
                                anchors.verticalCenter: parent.verticalCenter
                                color: Theme.textSecondary
                                font.pixelSize: 14
                                text: pageState.languageLabel
                            }
                            Shape {
                                anchors { left: languageText.right; leftMargin: 4; verticalCenter: parent.verticalCenter }
                                width: 10; height: 6
                                ShapePath {
                                    strokeColor: Theme.textSecondary
                                    strokeWidth: 1.5
                                    fillColor: "transparent"
                                    capStyle: ShapePath.RoundCap
                                    startX: 1; startY: 1
                                    PathLine { x: 5; y: 5 }
                                    PathLine { x: 9; y: 1 }
                                }
                            }
                        }
                    }
                    SettingsMenu {
                        id: languageMenu
                        y: languageButton.y + languageButton.height + 2
                        x: parent.width - width - 10
                        model: pageState.languageMenu
                        onChosen: (value) => pageState.chooseLanguage(value)
                    }
                }
                SettingDivider {}

                // The three window switches
                SettingRow {
                    id: animationRow
                    label: L10n.t("Animation mode", "动画模式")
                    SettingSwitch {
                        objectName: "animationSwitch"
                        anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
                        checked: pageState.animationMode
                        Accessible.name: animationRow.label
                        onToggled: pageState.setAnimationMode(checked)
                    }
                }
                SettingDivider {}
                SettingRow {
                    id: onTopRow
                    label: L10n.t("Keep window on top", "窗口置顶")
                    SettingSwitch {
                        objectName: "onTopSwitch"
                        anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
                        checked: pageState.alwaysOnTop
                        Accessible.name: onTopRow.label
                        onToggled: pageState.setAlwaysOnTop(checked)
                    }
                }
                SettingDivider {}
                SettingRow {
                    id: hideRow
                    label: L10n.t("Hide when closing", "关闭时隐藏")
                    SettingSwitch {
                        objectName: "hideSwitch"
                        anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
                        checked: pageState.closeInHide
                        Accessible.name: hideRow.label
                        onToggled: pageState.setCloseInHide(checked)
                    }
                }
                SettingDivider {}

                // Connect AI assistant: the whole row opens the screen.
                SettingRow {
                    label: aiRow.text
                    AbstractButton {
                        id: aiRow
                        objectName: "aiRow"
                        anchors.fill: parent
                        activeFocusOnTab: true
                        hoverEnabled: true
                        text: L10n.t("Connect AI assistant", "连接 AI 助手")
                        Accessible.name: text
                        KeyActivation.onActivated: pageState.openAiConnect()
                        onClicked: pageState.openAiConnect()
                        background: FocusOutline {
                            shown: aiRow.visualFocus
                            ringWidth: 2
                            color: aiRow.pressed ? "#0A000000" : "transparent"
                            radius: 4
                        }
                        contentItem: Item {
                            Shape {
                                anchors { right: parent.right; rightMargin: 18; verticalCenter: parent.verticalCenter }
                                width: 7; height: 12
                                ShapePath {
                                    strokeColor: "#40000000"
                                    strokeWidth: 1.6
                                    fillColor: "transparent"
                                    capStyle: ShapePath.RoundCap
                                    joinStyle: ShapePath.RoundJoin
                                    startX: 1; startY: 1
                                    PathLine { x: 6; y: 6 }
                                    PathLine { x: 1; y: 11 }
                                }
                            }
                        }
                    }
                }
                SettingDivider {}

                // Account
                SettingRow {
                    id: accountRow
                    label: L10n.t("Account", "账号")
                    RowLayout {
                        anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
                        spacing: 0
                        Item {
                            objectName: "avatarSlot"
                            implicitWidth: 24
                            implicitHeight: 24
                            UserAvatar {
                                objectName: "accountAvatar"
                                visible: pageState.hasUser
                                anchors.fill: parent
                                size: 24
                                round: true
                                avatar: UserInfoController.avatar
                                name: UserInfoController.displayName
                                userId: UserInfoController.userId
                                opacity: pageState.avatarBusy ? 0.45 : 1
                            }
                            Rectangle {
                                objectName: "noUserCircle"
                                visible: !pageState.hasUser
                                anchors.fill: parent
                                radius: 12
                                color: "#E5E5EA"
                            }
                            Spinner {
                                objectName: "avatarSpinner"
                                anchors.centerIn: parent
                                width: 20; height: 20
                                running: pageState.avatarBusy
                                visible: running
                            }
                            AbstractButton {
                                id: avatarButton
                                objectName: "avatarButton"
                                anchors.fill: parent
                                visible: pageState.hasUser
                                enabled: !pageState.avatarBusy
                                activeFocusOnTab: true
                                Accessible.name: accountRow.label + " " + L10n.t("Choose avatar image", "选择头像图片")
                                KeyActivation.onActivated: pageState.pickAvatar()
                                onClicked: pageState.pickAvatar()
                                background: FocusOutline {
                                    shown: avatarButton.visualFocus
                                    ringWidth: 2
                                    radius: 12
                                    color: "transparent"
                                }
                                HoverHandler { cursorShape: Qt.PointingHandCursor }
                            }
                        }
                        StyledText {
                            objectName: "accountText"
                            Layout.leftMargin: 8
                            font.pixelSize: 14
                            color: Theme.textSecondary
                            text: pageState.accountText
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                        SettingsTextButton {
                            objectName: "switchAccount"
                            Layout.leftMargin: 12
                            text: L10n.t("Switch account", "切换账号")
                            textSize: 13
                            textWeight: 500
                            implicitHeight: 28
                            tint: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.12)
                            // Busy from the tap until the sign-out ends: the text gives way to a spinner.
                            textColor: pageState.switchingAccount ? "transparent" : Theme.primary
                            onClicked: pageState.switchAccount()
                            Spinner {
                                objectName: "switchAccountBusy"
                                anchors.centerIn: parent
                                width: 16; height: 16
                                running: pageState.switchingAccount
                                visible: running
                            }
                        }
                    }
                }
            }
        }
    }
}
