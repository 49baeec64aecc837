pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quarn

// "Who can see": the offered visibilities; a choice sets the draft, saves a published own
// record's visibility (after the sheet closed) and closes.
Column {
    id: dialog
    property AppSheet sheet: null
    width: parent ? parent.width : 0
    bottomPadding: 8
    Keys.onEscapePressed: if (sheet) sheet.close()
    Component.onCompleted: cancelBtn.forceActiveFocus()

    readonly property PermissionDialogModel viewModel: PermissionDialogModel { id: perms }

    // `_SheetHead`.
    SheetHandle { objectName: "permissionHandle"; width: dialog.width }
    Item {
        width: dialog.width
        height: 40
        AbstractButton {
            id: cancelBtn
            objectName: "permissionCancel"
            anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
            height: 32
            width: cancelText.implicitWidth + 16
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: cancelText.text
            KeyActivation.onActivated: clicked()
            onClicked: if (dialog.sheet) dialog.sheet.close()
            background: FocusOutline { radius: 8; shown: cancelBtn.visualFocus }
            contentItem: StyledText {
                id: cancelText
                text: L10n.t("Cancel", "取消")
                font.pixelSize: 15
                color: Theme.textSecondary
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
        StyledText {
            anchors.centerIn: parent
            text: L10n.t("Who can see", "谁可以看")
            textStyle: Theme.headlineSmall
        }
    }

    Repeater {
        model: perms.options
        // `_Row`.
        delegate: AbstractButton {
            id: row
            required property int value
            required property string title
            required property string subtitle
            required property string glyph
            required property bool chosen
            objectName: "visibility" + value
            width: dialog.width
            height: 62
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.RadioButton
            Accessible.name: title
            Accessible.checked: chosen
            KeyActivation.onActivated: clicked()
            onClicked: {
                perms.choose(value)
                if (dialog.sheet) dialog.sheet.done(value)
            }
            background: FocusOutline {
                shown: row.visualFocus
                color: row.down ? "#08000000" : "transparent"
                Rectangle { x: 20; width: parent.width - 40; height: 0.5; color: "#14000000" }
            }
            contentItem: Item {
                Rectangle {
                    id: tileBox
                    x: 20
                    anchors.verticalCenter: parent.verticalCenter
                    width: 30; height: 30; radius: 8
                    color: Theme.fieldFill
                    Icon { anchors.centerIn: parent; width: 17; height: 17; name: row.glyph; color: "#8C000000" }
                }
                Column {
                    anchors { left: tileBox.right; leftMargin: 12; right: mark.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
                    spacing: 2
                    StyledText { width: parent.width; elide: Text.ElideRight; text: row.title; font.pixelSize: 16; color: "#E6000000" }
                    StyledText { width: parent.width; elide: Text.ElideRight; text: row.subtitle; font.pixelSize: 13; color: "#59000000" }
                }
                Rectangle {
                    id: mark
                    anchors { right: parent.right; rightMargin: 20; verticalCenter: parent.verticalCenter }
                    width: 22; height: 22; radius: 11
                    color: row.chosen ? Theme.primary : "transparent"
                    border.width: row.chosen ? 0 : 1.5
                    border.color: "#14000000"
                    Icon { visible: row.chosen; anchors.centerIn: parent; width: 14; height: 14; name: "check"; color: "white" }
                }
            }
        }
    }
}
