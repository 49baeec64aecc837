import QtQuick
import QtQuick.Controls
import Quarn

// The main page: title bar, body, status bar and bottom bar, with the comments tab floating
// over the body's right edge.
Item {
    id: page
    // Plays the page flip to the comment screen; given by the home screen with the flip.
    signal flip()
    property bool flipGiven: true
    readonly property alias model: pageModel

    EditPageModel {
        id: pageModel
        hasFlip: page.flipGiven
        onPreviewRequested: page._showPublishPreview()
        onFlipRequested: page.flip()
        onSpaceSwitcherRequested: page.showSpaceSwitchSheet()
        onHideWindowRequested: TrayMenu.close()
        onCloseWindowRequested: TrayMenu.exitNow()
    }

    function showSpaceSwitchSheet() {
        SharedViews.showAppSheet(page, switcherSheet, 0.2)
    }
    function _showPublishPreview() {
        SharedViews.showAppSheet(page, previewSheet, 0.25).then(function (r) {
            pageModel.answerPreview(r === true)
        })
    }

    Rectangle { anchors.fill: parent; color: "white" }

    // Escape leaves composing as "Cancel" does; an open sheet or dialog takes it first.
    Shortcut {
        sequence: "Esc"
        enabled: pageModel.composing && page.visible
        onActivated: pageModel._cancelCompose()
    }

    // An icon button: 32 × 32 with a 21-px icon.
    component IconBtn: AppButton {
        id: btn
        property string glyph: ""
        property color tint: Theme.primary
        implicitWidth: 32
        implicitHeight: 32
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        background: FocusOutline {
            shown: btn.visualFocus
            radius: 8
            color: btn.down ? "#0F000000" : "transparent"
        }
        contentItem: Item {
            Icon { anchors.centerIn: parent; width: 21; height: 21; name: btn.glyph; color: btn.tint }
        }
    }

    Column {
        anchors.fill: parent

        // Title bar: drag anywhere to move the window.
        Item {
            id: appBar
            width: parent.width
            height: 44
            // A pan past the drag threshold moves the window; a click here moves nothing.
            CustomDragToMoveArea { anchors.fill: parent }
            Rectangle {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                height: 0.5
                color: "#14000000"
            }

            AppButton {
                id: spaceChip
                objectName: "spaceChip"
                anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                height: 34
                width: chipRow.implicitWidth + 8
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: pageModel.spaceName
                onClicked: pageModel._openSpaceSwitcher()
                background: FocusOutline {
                    shown: spaceChip.visualFocus
                    radius: 8
                    color: spaceChip.down ? "#0A000000" : "transparent"
                }
                contentItem: Row {
                    id: chipRow
                    spacing: 8
                    leftPadding: 4
                    SpaceAvatar {
                        visible: pageModel.spaceHasEntry
                        anchors.verticalCenter: parent.verticalCenter
                        size: 26
                        radius: 8
                        name: pageModel.spaceName
                        spaceId: pageModel.spaceId
                        avatar: pageModel.spaceAvatar
                    }
                    Rectangle {
                        visible: !pageModel.spaceHasEntry
                        anchors.verticalCenter: parent.verticalCenter
                        width: 26; height: 26; radius: 8
                        color: "#F5F4F1"
                        StyledText {
                            anchors.centerIn: parent
                            text: pageModel.spaceGlyph
                            color: Theme.textSecondary
                            font.pixelSize: 12
                        }
                    }
                    StyledText {
                        objectName: "spaceName"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, 150)
                        elide: Text.ElideRight
                        text: pageModel.spaceName
                        textStyle: Theme.labelLarge
                        font.weight: Font.Bold
                    }
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 14; height: 14
                        name: "chevron-down"
                        color: Theme.textSecondary
                    }
                }
            }

            Row {
                anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
                spacing: 2

                // Composing: cancel and post.
                AppButton {
                    id: cancelBtn
                    visible: pageModel.composing
                    anchors.verticalCenter: parent.verticalCenter
                    implicitHeight: 32
                    implicitWidth: cancelText.implicitWidth + 16
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: cancelText.text
                    onClicked: pageModel._cancelCompose()
                    background: FocusOutline {
                        shown: cancelBtn.visualFocus
                        radius: 8
                        color: cancelBtn.down ? "#0A000000" : "transparent"
                    }
                    contentItem: StyledText {
                        id: cancelText
                        text: L10n.t("Cancel", "取消")
                        color: Theme.textSecondary
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
                Item { visible: pageModel.composing; width: 4; height: 1 }
                AppButton {
                    id: publishBtn
                    objectName: "publishBtn"
                    visible: pageModel.composing
                    anchors.verticalCenter: parent.verticalCenter
                    enabled: !pageModel.postBusy
                    implicitHeight: 30
                    implicitWidth: publishRow.implicitWidth + 28
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: L10n.t("Post", "发布")
                    onClicked: pageModel._publish()
                    background: Rectangle {
                        radius: 15
                        color: Theme.primary
                        opacity: pageModel.progressText.length > 0 ? 0.6 : 1
                        border.width: publishBtn.visualFocus ? 2 : 0
                        border.color: Qt.darker(Theme.primary, 1.4)
                    }
                    contentItem: Item {
                        Row {
                            id: publishRow
                            anchors.centerIn: parent
                            spacing: 6
                            Icon {
                                visible: pageModel.progressText.length > 0
                                anchors.verticalCenter: parent.verticalCenter
                                width: 12; height: 12
                                name: "refresh"
                                color: "white"
                                RotationAnimation on rotation {
                                    running: pageModel.progressText.length > 0
                                    from: 0; to: 360; duration: 900; loops: Animation.Infinite
                                }
                            }
                            StyledText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: pageModel.progressText.length > 0 ? pageModel.progressText : L10n.t("Post", "发布")
                                color: "white"
                                font.weight: Font.Bold
                            }
                        }
                    }
                }

                // Otherwise: the bell, compose, a divider and close.
                PartnerBell {
                    visible: !pageModel.composing
                    anchors.verticalCenter: parent.verticalCenter
                }
                IconBtn {
                    objectName: "composeBtn"
                    visible: !pageModel.composing && pageModel.canPostHere
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: "plus"
                    Accessible.name: L10n.t("New record", "写记录")
                    onClicked: {
                        pageModel._startCompose()
                        body.focusCompose()
                    }
                }
                Item {
                    visible: !pageModel.composing
                    width: 12.5; height: 18
                    anchors.verticalCenter: parent.verticalCenter
                    Rectangle { anchors.centerIn: parent; width: 0.5; height: 18; color: "#26000000" }
                }
                IconBtn {
                    objectName: "closeBtn"
                    visible: !pageModel.composing
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: "close"
                    tint: "#8C000000"
                    Accessible.name: L10n.t("Close", "关闭")
                    onClicked: pageModel._close()
                }
            }
        }

        EditorBody {
            id: body
            width: parent.width
            height: page.height - appBar.height - statusBar.height - bottomBar.height
        }

        EditorStatusBar { id: statusBar; width: parent.width }

        Item {
            id: bottomBar
            width: parent.width
            height: pageModel.composing ? toolbar.height : (pageModel.isTeam ? strip.height : 0)
            // Built with the first compose, then kept.
            Loader {
                id: toolbar
                width: parent.width
                visible: pageModel.composing
                active: pageModel.composing || item !== null
                sourceComponent: Component { EditorToolbar {} }
            }
            MemberStrip { id: strip; width: parent.width; visible: !pageModel.composing && pageModel.isTeam }
        }
    }

    // Comments tab at the body's right edge.
    AppButton {
        id: flipButton
        objectName: "flipButton"
        visible: pageModel.tabVisible
        x: page.width - width
        y: appBar.height + 235 * page.height / 438
        width: 60
        height: 38
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: L10n.t("Comments", "评论")
        onClicked: pageModel._flipButton()
        background: Item {
            // Soft shadow, then the tab with its rounded left end.
            Repeater {
                model: 4
                Rectangle {
                    required property int index
                    x: -index - 1; y: 1 - index; width: flipButton.width + 2 * index + 40; height: flipButton.height + 2 * index
                    radius: height / 2
                    color: Qt.rgba(0, 0, 0, 0.025)
                }
            }
            Rectangle {
                width: flipButton.width + 40
                height: flipButton.height
                radius: 19
                color: "white"
                border.width: flipButton.visualFocus ? 1.5 : 0
                border.color: Theme.primary
            }
        }
        contentItem: Item {
            Icon { anchors.centerIn: parent; width: 23; height: 23; name: "comment"; color: Theme.primary }
            Rectangle {
                objectName: "tabDot"
                visible: pageModel.tabDot
                width: 6; height: 6; radius: 3
                color: "#59000000"
                x: parent.width / 2 + 9; y: parent.height / 2 - 12
            }
        }
    }

    Component {
        id: switcherSheet
        SpaceSwitchSheet {}
    }

    Component {
        id: previewSheet
        PublishPreviewSheet {
            title: pageModel.previewTitle
            bodyText: pageModel.previewText
            mediaLine: pageModel.previewMediaLine
        }
    }
}
