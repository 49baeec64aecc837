pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quarn

// The footprint card's editor in the composing view: today's AI sessions as rows (time span,
// project, editable title, remove, facts), the totals line, and "Rescan". The rows live in the
// draft; a title edit changes only its own row.
Column {
    id: editor
    objectName: "aiFootprintInlineEditor"
    spacing: 8

    readonly property AiFootprintEditorModel viewModel: AiFootprintEditorModel { id: fp }

    Spinner {
        objectName: "footprintSpinner"
        visible: fp.scanning
        running: fp.scanning
        width: 24; height: 24
        anchors.horizontalCenter: parent.horizontalCenter
        Accessible.name: L10n.t("Scanning", "正在扫描")
    }

    Repeater {
        model: fp
        delegate: Column {
            id: row
            required property string key
            required property string timeSpan
            required property string project
            required property string title
            required property string facts
            required property int scan
            required property int index
            objectName: "fpRow" + index
            visible: !fp.scanning
            width: editor.width
            spacing: 2

            Item {
                width: parent.width
                height: 34
                StyledText {
                    id: span
                    anchors.verticalCenter: parent.verticalCenter
                    width: 78
                    text: row.timeSpan
                    textStyle: Theme.bodySmall
                }
                StyledText {
                    id: projectText
                    anchors { left: span.right; leftMargin: 4; verticalCenter: parent.verticalCenter }
                    width: Math.min(implicitWidth, 110)
                    elide: Text.ElideRight
                    text: row.project
                    textStyle: ({ size: 12, weight: 600, color: Theme.primary })
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                TextField {
                    id: titleInput
                    objectName: "fpTitle"
                    anchors { left: projectText.right; leftMargin: 8; right: removeMark.left; rightMargin: 4; verticalCenter: parent.verticalCenter }
                    height: 30
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    color: Theme.textPrimary
                    leftPadding: 8; rightPadding: 8
                    selectByMouse: true
                    background: FocusOutline {
                        shown: titleInput.activeFocus
                        radius: 8
                        color: Theme.fieldFill
                    }
                    Accessible.name: row.project
                    Component.onCompleted: { text = row.title; cursorPosition = 0 }
                    onTextEdited: fp.setTitle(row.key, text)
                    OutsideText { input: titleInput; value: row.title; reset: row.scan }
                }
                Item {
                    id: removeMark
                    objectName: "fpRemove"
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    width: 24; height: 24
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: L10n.t("Remove session", "移除会话")
                    KeyActivation.onActivated: fp.remove(row.key)
                    FocusOutline { radius: 12; shown: removeMark.activeFocus }
                    Icon { anchors.centerIn: parent; width: 14; height: 14; name: "close"; color: Theme.textTertiary }
                    MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: fp.remove(row.key) }
                }
            }
            StyledText {
                x: 82
                width: parent.width - x
                visible: row.facts !== ""
                text: row.facts
                elide: Text.ElideRight
                textStyle: Theme.bodySmall
            }
        }
    }

    StyledText {
        objectName: "fpTotals"
        width: parent.width
        visible: !fp.scanning
        text: fp.count > 0 ? fp.totalsText : L10n.t("No AI sessions found today", "今天还没扫到 AI 会话")
        wrapMode: Text.Wrap
        textStyle: Theme.bodySmall
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Item {
        width: parent.width
        height: Math.max(footNote.implicitHeight, 28)
        StyledText {
            id: footNote
            anchors { left: parent.left; right: rescan.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
            text: L10n.t("Only what you keep goes in the pocket · the card shows just a marker", "只有你放进去的会进口袋 · 卡片上只留一枚标记")
            wrapMode: Text.Wrap
            textStyle: ({ size: 11, weight: 400, color: "#59000000" })
        }
        Item {
            id: rescan
            objectName: "fpRescan"
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            width: rescanText.implicitWidth + 12
            height: 28
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: rescanText.text
            KeyActivation.onActivated: fp.rescan()
            FocusOutline { radius: 8; shown: rescan.activeFocus }
            StyledText {
                id: rescanText
                anchors.centerIn: parent
                text: L10n.t("Rescan", "重新扫描")
                textStyle: ({ size: 13, weight: 500, color: Theme.primary })
                opacity: fp.scanning ? 0.4 : 1
            }
            MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: fp.rescan() }
        }
    }
}
