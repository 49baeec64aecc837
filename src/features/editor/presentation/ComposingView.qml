import QtQuick
import QtQuick.Controls
import Quarn

// The composing view: a free-form editor of the draft. One column that always scrolls: the text
// field, the goal line, the shared-matter line, the card section and the attached media. The
// text field's text and focus live in the editor body (`bodyModel`); everything else writes
// straight into the draft. A tap on empty space focuses the text field.
FocusScope {
    id: view
    property var bodyModel
    readonly property alias textField: field
    readonly property alias streakMenu: streakMenu

    ComposingViewModel { id: cvm }
    // Focus given to the view itself (its focused child is gone) goes to the text field.
    onActiveFocusChanged: if (activeFocus && Window.activeFocusItem === view) field.forceActiveFocus()
    // Composing starts in the text field, whatever had the focus in this view before (the input
    // of a card posted with the last record).
    function focusText() {
        field.forceActiveFocus()
    }

    // A small tappable icon with a focus ring, taken by Space and Enter too.
    component TapIcon: Item {
        id: tap
        property string icon: "close"
        property string label
        property color tint: Theme.textTertiary
        signal activated()
        width: 22; height: 22
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: label
        KeyActivation.onActivated: activated()
        FocusOutline { radius: width / 2; shown: tap.activeFocus }
        Icon { anchors.centerIn: parent; width: 14; height: 14; name: tap.icon; color: tap.tint }
        MouseArea { anchors.fill: parent; anchors.margins: -4; cursorShape: Qt.PointingHandCursor; onClicked: tap.activated() }
    }
    // A tappable text in the primary colour (the matter's date controls).
    component TapText: Item {
        id: tt
        property alias text: label.text
        signal activated(real x, real y)
        implicitWidth: label.implicitWidth + 8
        implicitHeight: 24
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: label.text
        KeyActivation.onActivated: activated(0, height)
        FocusOutline { radius: 6; shown: tt.activeFocus }
        StyledText { id: label; anchors.centerIn: parent; textStyle: ({ size: 13, weight: 500, color: Theme.primary }) }
        MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onPressed: (m) => tt.activated(m.x, m.y) }
    }

    Flickable {
        id: flick
        objectName: "composeScroll"
        anchors.fill: parent
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragAndOvershootBounds
        contentWidth: width
        contentHeight: Math.max(column.implicitHeight + 24, Math.max(0, height - 38))
        clip: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        function ensureVisible(r) {
            const top = column.y + field.y + r.y
            const bottom = top + r.height
            if (top < contentY) contentY = Math.max(0, top - 8)
            else if (bottom > contentY + height) contentY = bottom - height + 8
        }

        // Empty space: focuses the text field.
        MouseArea {
            objectName: "composeBlank"
            width: flick.width
            height: Math.max(flick.contentHeight, flick.height)
            onClicked: if (!field.activeFocus) field.forceActiveFocus()
        }

        Column {
            id: column
            x: 18
            y: 12
            width: flick.width - 36
            spacing: 12

            TextArea {
                id: field
                objectName: "composeField"
                width: parent.width
                focus: true
                text: view.bodyModel ? view.bodyModel.composeText : ""
                placeholderText: L10n.t("Note this moment…", "记录此刻…")
                placeholderTextColor: Theme.hintColor
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                font.family: Theme.fontFamily
                font.pixelSize: 15
                color: Theme.textPrimary
                padding: 0
                topPadding: 0
                bottomPadding: 0
                background: null
                selectByMouse: true
                readonly property real lineHeight: fontMetrics.lineSpacing
                height: Math.max(implicitHeight, lineHeight * 2)
                Accessible.name: placeholderText
                FontMetrics { id: fontMetrics; font: field.font }
                EmojiColour { document: field.textDocument }
                // Typed text goes to the draft; a draft's text put here (a takeaway's opening line)
                // leaves the caret after it, so typing continues it.
                onTextChanged: {
                    if (!view.bodyModel) return
                    if (text !== view.bodyModel.composeText) view.bodyModel.composeEdited(text)
                    else cursorPosition = length
                }
                onActiveFocusChanged: if (view.bodyModel) view.bodyModel.composeFocusChanged(activeFocus, field)
                onCursorRectangleChanged: if (activeFocus) flick.ensureVisible(cursorRectangle)
                Keys.onTabPressed: (event) => { const next = field.nextItemInFocusChain(true); if (next) next.forceActiveFocus(Qt.TabFocusReason); event.accepted = true }
            }

            // The goal line.
            Row {
                objectName: "okrLine"
                visible: cvm.goalVisible
                spacing: 6
                height: visible ? 24 : 0
                Icon { anchors.verticalCenter: parent.verticalCenter; width: 16; height: 16; name: "goal"; color: Theme.primary }
                StyledText {
                    objectName: "okrText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: cvm.goalText
                    textStyle: ({ size: 13, weight: 500, color: Theme.primary })
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                TapIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    objectName: "okrClose"
                    label: L10n.t("Remove goal", "取消目标")
                    onActivated: cvm.closeGoal()
                }
            }

            // The shared-matter line.
            Item {
                objectName: "matterLine"
                width: parent.width
                visible: cvm.matterMode !== "none"
                height: visible ? 24 : 0
                Row {
                    id: matterRow
                    spacing: 6
                    height: parent.height
                    Icon { anchors.verticalCenter: parent.verticalCenter; width: 16; height: 16; name: "matter"; color: Theme.textSecondary }
                    StyledText {
                        objectName: "matterText"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, column.width - 30 - (matterControl.visible ? matterControl.width + 6 : 0) - 28)
                        elide: Text.ElideRight
                        text: cvm.matterText
                        textStyle: Theme.bodyMedium
                        color: Theme.textSecondary
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    TapText {
                        id: matterControl
                        objectName: "matterControl"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: cvm.matterMode === "start" && cvm.matterControl !== "none"
                        text: cvm.matterControlText
                        onActivated: (x, y) => {
                            if (cvm.matterControl === "streak") {
                                const p = matterControl.mapToItem(view, x, y)
                                streakMenu.popup(view, p.x, p.y)
                            } else {
                                view.pickDeadline()
                            }
                        }
                    }
                    TapIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        objectName: "matterClose"
                        label: cvm.matterMode === "linked" ? L10n.t("Unlink", "取消关联") : L10n.t("Don't start", "不发起")
                        onActivated: cvm.matterMode === "linked" ? cvm.unlinkMatter() : cvm.closeMatter()
                    }
                }
            }

            // The card section: the pill, then the card's editor.
            Column {
                objectName: "blockSection"
                width: parent.width
                visible: cvm.blockType !== 0
                spacing: 10
                Rectangle {
                    objectName: "blockPill"
                    width: pillRow.implicitWidth + 20
                    height: 30
                    radius: 15
                    color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.10)
                    Row {
                        id: pillRow
                        x: 10
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        Icon { anchors.verticalCenter: parent.verticalCenter; width: 16; height: 16; name: cvm.blockIcon || "card"; color: Theme.primary }
                        StyledText {
                            objectName: "blockLabel"
                            anchors.verticalCenter: parent.verticalCenter
                            text: cvm.blockLabel
                            textStyle: ({ size: 13, weight: 500, color: Theme.primary })
                        }
                        TapIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            objectName: "blockClose"
                            label: L10n.t("Remove card", "移除卡片")
                            tint: Theme.primary
                            onActivated: cvm.clearBlock()
                        }
                    }
                }
                Loader {
                    id: blockEditor
                    objectName: "blockEditor"
                    width: parent.width
                    sourceComponent: cvm.blockEditor === "vote" ? voteEditor
                                   : cvm.blockEditor === "footprint" ? footprintEditor
                                   : cvm.blockEditor === "fields" ? fieldsEditor : null
                    // A card set anew gets a fresh editor: no typed text or list of the last one.
                    Connections {
                        target: cvm
                        function onBlockFormChanged() { blockEditor.active = false; blockEditor.active = true }
                    }
                }
            }

            // The attached media.
            AdaptiveImages {
                objectName: "mediaGrid"
                width: parent.width
                visible: cvm.mediaMode === "grid"
                addresses: cvm.mediaMode === "grid" ? cvm.addresses : []
                deletable: true
                onDeleteRequested: (i) => cvm.deleteMedia(i)
            }
            MediaChip {
                width: parent.width
                visible: cvm.mediaMode === "video" || cvm.mediaMode === "audio"
                video: cvm.mediaMode === "video"
            }
        }
    }

    Component { id: voteEditor; VoteInlineEditor { width: parent.width } }
    Component { id: footprintEditor; AiFootprintInlineEditor { width: parent ? parent.width : 0 } }
    Component {
        id: fieldsEditor
        CardComposer {
            width: parent ? parent.width : 0
            blockType: cvm.blockType
            values: cvm.blockValues
            onFieldChanged: (key, value) => cvm.setField(key, value)
        }
    }

    // `_pickStreakPeriod`: the three stretch lengths, at the pointer.
    Menu {
        id: streakMenu
        objectName: "streakMenu"
        MenuItem {
            objectName: "streak7"
            height: 36
            text: cvm.streakChoices[0] || ""
            font.family: Theme.fontFamily
            onTriggered: cvm.chooseStreak(7)
        }
        MenuItem {
            objectName: "streak21"
            height: 36
            text: cvm.streakChoices[1] || ""
            font.family: Theme.fontFamily
            onTriggered: cvm.chooseStreak(21)
        }
        MenuItem {
            objectName: "streak30"
            height: 36
            text: cvm.streakChoices[2] || ""
            font.family: Theme.fontFamily
            onTriggered: cvm.chooseStreak(30)
        }
    }

    // `_pickMatterDeadline`.
    function pickDeadline() {
        const generation = cvm.draftGeneration()
        const promise = cvm.pickMatterDeadline(view)
        if (promise) promise.then((day) => { if (day) cvm.deadlinePicked(day, generation) })
    }
}
