pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quarn

// "Happening now": the open matters of the space as they were when the panel opened, and a row
// of kinds to start a new one.
FocusSheetFrame {
    id: panel
    objectName: "mattersPanel"
    property Item button: null

    readonly property FocusPanelModel viewModel: FocusPanelModel {
        id: rows
        onStartSheetRequested: {
            const b = panel.button
            if (b) b._showStartSheet(true, null)
        }
    }

    StyledText {
        text: L10n.t("Happening now", "正在一起")
        textStyle: Theme.headlineSmall
    }
    StyledText {
        topPadding: 2
        width: parent.width
        wrapMode: Text.Wrap
        text: L10n.t("See what everyone's doing together", "看看大家在一起做什么")
        textStyle: Theme.bodySmall
    }
    Item { width: 1; height: 12 }
    StyledText {
        objectName: "mattersEmpty"
        visible: rows.empty
        width: parent.width
        topPadding: 18
        bottomPadding: 18
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: L10n.t("Nothing happening together in this space yet", "这个空间还没有大家正在一起做的")
        textStyle: ({ size: 14, weight: 400, color: "#59000000" })
    }
    Repeater {
        objectName: "matterRows"
        model: rows
        delegate: AbstractButton {
            id: row
            required property int index
            required property string kindTag
            required property string title
            required property string subtitle
            required property string presence
            required property bool presenceKind
            required property var matter
            width: panel.innerWidth
            height: 58
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: title
            KeyActivation.onActivated: clicked()
            onClicked: {
                const m = matter
                const b = panel.button
                panel.close(undefined)
                if (b) b._showMatterSheet(m)
            }
            background: FocusOutline {
                shown: row.visualFocus
                color: row.down ? "#08000000" : "transparent"
                radius: 8
                Rectangle {
                    visible: row.index > 0
                    width: parent.width; height: 0.5
                    color: "#14000000"
                }
            }
            contentItem: Item {
                Rectangle {
                    id: tag
                    anchors.verticalCenter: parent.verticalCenter
                    width: tagText.implicitWidth + 12
                    height: 20
                    radius: 6
                    color: "#F2F1EC"
                    StyledText {
                        id: tagText
                        anchors.centerIn: parent
                        text: row.kindTag
                        font.pixelSize: 11
                        color: "#8C000000"
                    }
                }
                Column {
                    anchors { left: tag.right; leftMargin: 10; right: actionButton.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
                    spacing: 2
                    StyledText {
                        width: parent.width
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        text: row.title
                        textStyle: Theme.labelLarge
                    }
                    Row {
                        width: parent.width
                        spacing: 6
                        StyledText {
                            width: Math.min(implicitWidth, parent.width - (here.visible ? here.width + 6 : 0))
                            elide: Text.ElideRight
                            text: row.subtitle
                            textStyle: Theme.bodySmall
                        }
                        Row {
                            id: here
                            objectName: "presenceLine"
                            visible: row.presence !== ""
                            spacing: 4
                            Rectangle { width: 6; height: 6; radius: 3; color: Theme.primary; anchors.verticalCenter: parent.verticalCenter }
                            StyledText { text: row.presence; font.pixelSize: 12; color: Theme.primary }
                        }
                    }
                }
                Item {
                    id: actionButton
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    width: row.presenceKind ? focusBtn.width : 16
                    height: 30
                    FocusTextButton {
                        id: focusBtn
                        objectName: "matterFocus"
                        visible: row.presenceKind
                        kind: "tinted"
                        height: 28
                        textSize: 12
                        text: L10n.t("Focus", "专注")
                        onClicked: {
                            const m = row.matter
                            const b = panel.button
                            panel.close(undefined)
                            if (b) b._showStartSheet(false, m)
                        }
                    }
                    Icon {
                        visible: !row.presenceKind
                        anchors.centerIn: parent
                        width: 16; height: 16
                        name: "chevron-right"
                        color: "#59000000"
                    }
                }
            }
        }
    }
    Item { width: 1; height: 10 }
    Rectangle { width: parent.width; height: 0.5; color: "#14000000" }
    Item { width: 1; height: 8 }
    Flow {
        width: parent.width
        spacing: 4
        Icon { name: "plus"; width: 14; height: 14; color: "#8C000000"; y: 8 }
        StyledText {
            height: 30
            verticalAlignment: Text.AlignVCenter
            text: L10n.t("Start:", "发起:")
            textStyle: Theme.bodySmall
        }
        Repeater {
            model: rows.kinds
            delegate: AbstractButton {
                id: kindBtn
                required property var modelData
                objectName: "startKind" + modelData.code
                height: 30
                implicitWidth: kindText.implicitWidth + 16
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: modelData.shortName
                KeyActivation.onActivated: clicked()
                background: FocusOutline {
                    shown: kindBtn.visualFocus
                    radius: 8
                    color: kindBtn.down ? "#0A000000" : "transparent"
                }
                contentItem: StyledText {
                    id: kindText
                    text: kindBtn.modelData.shortName
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: Theme.primary
                }
                onClicked: {
                    const code = modelData.code
                    panel.close(undefined)
                    rows.startKind(code)
                }
            }
        }
    }
}
