import QtQuick
import QtQuick.Controls
import Quarn

// The publish preview: where the record goes, its text and its media count. Answers true only
// through "Confirm and post"; any other close counts as false.
Item {
    id: preview
    property AppSheet sheet: null
    property string title: ""
    property string bodyText: ""
    property string mediaLine: ""
    readonly property real cap: (sheet && sheet.parent ? sheet.parent.height : 438) * 0.7 - 12

    implicitHeight: Math.min(column.implicitHeight, cap)

    Column {
        id: column
        width: parent.width
        spacing: 12
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 36; height: 4; radius: 2
            color: "#14000000"
        }
        StyledText {
            objectName: "previewTitle"
            x: 20; width: parent.width - 40
            text: preview.title
            textStyle: Theme.headlineSmall
            font.weight: Font.Bold
            elide: Text.ElideRight
        }
        Flickable {
            id: textBlock
            objectName: "previewText"
            visible: preview.bodyText.length > 0
            x: 20; width: parent.width - 40
            height: Math.min(bodyLabel.implicitHeight,
                             Math.max(40, preview.cap - 12 - 4 - 3 * 12 - 30 - 44 - 20 - (mediaRow.visible ? 30 : 0)))
            contentHeight: bodyLabel.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            StyledText {
                id: bodyLabel
                width: textBlock.width
                text: preview.bodyText
                wrapMode: Text.Wrap
                textStyle: Theme.bodyMedium
            }
        }
        Row {
            id: mediaRow
            objectName: "previewMedia"
            visible: preview.mediaLine.length > 0
            x: 20
            spacing: 6
            Icon { width: 16; height: 16; name: "image"; color: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
            StyledText { text: preview.mediaLine; color: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
        }
        Row {
            x: 20
            width: parent.width - 40
            spacing: 12
            bottomPadding: 16
            Button {
                id: back
                KeyActivation.onActivated: clicked()
                width: (parent.width - 12) / 2
                height: 44
                text: L10n.t("Back to edit", "返回修改")
                Accessible.name: text
                onClicked: if (preview.sheet) preview.sheet.done(false)
                background: FocusOutline { radius: 12; color: back.down ? "#EDEBE6" : "#F5F4F1"; shown: back.visualFocus }
                contentItem: StyledText { text: back.text; color: Theme.textSecondary; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
            }
            Button {
                id: confirm
                KeyActivation.onActivated: clicked()
                objectName: "confirmPost"
                width: (parent.width - 12) / 2
                height: 44
                text: L10n.t("Confirm and post", "确认发布")
                Accessible.name: text
                onClicked: if (preview.sheet) preview.sheet.done(true)
                background: Rectangle { radius: 12; color: Theme.primary; opacity: confirm.down ? 0.85 : 1; border.width: confirm.visualFocus ? 2 : 0; border.color: Qt.darker(Theme.primary, 1.4) }
                contentItem: StyledText { text: confirm.text; color: "white"; font.weight: Font.Bold; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
            }
        }
    }
}
