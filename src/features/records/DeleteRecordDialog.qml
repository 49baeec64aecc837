pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quarn

// "Delete this record?" for `record` (a ContentInfo): Delete deletes it, Cancel or a dismissal
// leaves it; answered(yes) tells which. The dialog acts for the record itself, not for the page
// that opened it, which a reload of its list may have rebuilt meanwhile.
Popup {
    id: dialog
    property var record
    signal answered(bool yes)
    property bool _answered: false

    RecordViewModel { id: target; record: dialog.record }

    objectName: "deleteDialog"
    modal: true
    dim: true
    focus: true
    closePolicy: outsidePress.policy
    PressOutsideGuard { id: outsidePress; popup: dialog }
    width: Math.min(320, parent ? parent.width - 48 : 320)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    padding: 22
    Overlay.modal: PopupBarrier { host: dialog.parent; color: Qt.rgba(0, 0, 0, 0.35) }
    background: Rectangle { radius: 16; color: "white" }

    function answer(yes) {
        if (_answered) return
        _answered = true
        if (yes) target.remove()
        answered(yes)
        close()
    }
    // The window deletes the dialog once closed.
    onClosed: answer(false)

    contentItem: Column {
        spacing: 12
        StyledText {
            objectName: "deleteTitle"
            width: dialog.availableWidth
            wrapMode: Text.Wrap
            text: L10n.t("Delete this record?", "删掉这条记录?")
            textStyle: ({ size: 17, weight: 600, color: "#E6000000" })
        }
        StyledText {
            objectName: "deleteMessage"
            width: dialog.availableWidth
            wrapMode: Text.Wrap
            text: L10n.t("It will leave the wall, and its comments go with it.", "删了就不在墙上了,评论也一起收起来。")
            textStyle: ({ size: 16, weight: 400, color: "#8C000000" })
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            Button {
                objectName: "deleteCancel"
                KeyActivation.onActivated: clicked()
                flat: true
                text: L10n.t("Cancel", "取消")
                // A flat Basic button draws its text in windowText, a pressed one in buttonText.
                palette.windowText: "#8C000000"
                palette.buttonText: "#8C000000"
                font.family: Theme.fontFamily
                onClicked: dialog.answer(false)
            }
            Button {
                objectName: "deleteConfirm"
                KeyActivation.onActivated: clicked()
                flat: true
                text: L10n.t("Delete", "删除")
                palette.windowText: "#FA5151"
                palette.buttonText: "#FA5151"
                font.family: Theme.fontFamily
                font.weight: Font.DemiBold
                onClicked: dialog.answer(true)
            }
        }
    }
}
