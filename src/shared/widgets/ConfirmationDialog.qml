pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quarn

// The shared yes/no dialog (opened through SharedViews.showConfirmationDialog). "OK" starts
// `action` once and closes; "Cancel", Escape and a press on the barrier only close.
Popup {
    id: dialog
    property string title: ""
    property string message: ""
    property var action: null
    property var resolver: null
    property bool _confirmed: false

    function confirm() {
        if (_confirmed) return
        _confirmed = true
        const run = action
        if (typeof run === "function") {
            try {
                run()
            } catch (e) {
                console.warn("confirmation action failed:", e)
            }
        }
        close()
    }

    objectName: "confirmationDialog"
    modal: true
    dim: true
    focus: true
    closePolicy: outsidePress.policy
    PressOutsideGuard { id: outsidePress; popup: dialog }
    width: Math.min(320, parent ? parent.width - 48 : 320)
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    padding: 24
    bottomPadding: 12
    Overlay.modal: PopupBarrier { objectName: "confirmationBarrier"; host: dialog.parent; color: Qt.rgba(0, 0, 0, 0.54) }
    background: Rectangle { radius: 16; color: "white" }
    onOpened: cancelButton.forceActiveFocus()
    onClosed: {
        const resolve = resolver
        if (resolve) resolve(_confirmed)
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150; easing.type: Easing.OutCubic }
        NumberAnimation { property: "scale"; from: 0.96; to: 1; duration: 150; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; to: 0; duration: 100 }
    }

    component TextButton: AbstractButton {
        id: button
        property var textStyle
        implicitWidth: Math.max(64, label.implicitWidth + 24)
        implicitHeight: 36
        focusPolicy: Qt.StrongFocus
        KeyActivation.onActivated: clicked()
        Accessible.role: Accessible.Button
        Accessible.name: text
        background: FocusOutline {
            shown: button.visualFocus
            ringWidth: 1
            radius: 8
            color: button.pressed ? "#14000000" : button.hovered ? "#0A000000" : "transparent"
        }
        contentItem: StyledText {
            id: label
            text: button.text
            textStyle: button.textStyle
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    contentItem: Column {
        spacing: 0
        StyledText {
            objectName: "confirmationTitle"
            width: parent.width
            visible: text.length > 0
            wrapMode: Text.Wrap
            text: dialog.title
            textStyle: ({ size: 20, weight: 600, color: "#E6000000" })
        }
        Item { width: 1; height: dialog.title.length > 0 && dialog.message.length > 0 ? 12 : 0 }
        StyledText {
            objectName: "confirmationMessage"
            width: parent.width
            visible: text.length > 0
            wrapMode: Text.Wrap
            lineHeight: 1.25
            text: dialog.message
            textStyle: ({ size: 14, weight: 400, color: "#8C000000" })
        }
        Item { width: 1; height: 16 }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: -12
            spacing: 4
            TextButton {
                id: cancelButton
                objectName: "confirmationCancel"
                text: L10n.t("Cancel", "取消")
                textStyle: ({ size: 14, weight: 500, color: "#8C000000" })
                onClicked: dialog.close()
            }
            TextButton {
                objectName: "confirmationOk"
                text: L10n.t("OK", "确定")
                textStyle: ({ size: 14, weight: 600, color: "#FA5151" })
                onClicked: dialog.confirm()
            }
        }
    }
}
