import QtQuick
import Quarn

// The like control with its count, and the bin on the user's own records. While the record's
// request runs neither reacts.
Item {
    id: actions
    property RecordViewModel presenter

    objectName: "recordActions"
    visible: presenter !== null && presenter.recordId !== ""
    implicitHeight: visible ? 12 + 28 : 0
    height: implicitHeight

    // The dialog is built from its own file and deletes by itself, so a reload that rebuilds
    // this page while it is open changes nothing.
    function confirmDelete() {
        if (!presenter || presenter.busy) return null
        return SharedViews.openPopup(actions, Qt.resolvedUrl("DeleteRecordDialog.qml"), { record: presenter.record })
    }

    Item {
        objectName: "likeControl"
        y: 12
        width: likeRow.implicitWidth + 8
        height: 28
        activeFocusOnTab: true
        KeyActivation.onActivated: actions.presenter.toggleLike()
        Accessible.role: Accessible.Button
        Accessible.name: (actions.presenter && actions.presenter.liked ? L10n.t("Unlike", "取消赞") : L10n.t("Like", "赞"))
                         + (actions.presenter && actions.presenter.likeCount > 0 ? " " + actions.presenter.likeCount : "")
        FocusOutline { radius: 6; ringWidth: 1 }
        Row {
            id: likeRow
            x: 4
            anchors.verticalCenter: parent.verticalCenter
            spacing: 5
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                name: actions.presenter && actions.presenter.liked ? "heart-filled" : "heart"
                color: actions.presenter && actions.presenter.liked ? "#FA5151" : "#59000000"
            }
            StyledText {
                objectName: "likeCount"
                anchors.verticalCenter: parent.verticalCenter
                visible: actions.presenter !== null && actions.presenter.likeCount > 0
                text: actions.presenter ? actions.presenter.likeCount : ""
                textStyle: ({ size: 12, weight: 400, color: actions.presenter && actions.presenter.liked ? "#FA5151" : "#8C000000" })
            }
        }
        MouseArea {
            anchors.fill: parent
            enabled: actions.presenter !== null && !actions.presenter.busy
            onClicked: actions.presenter.toggleLike()
        }
    }

    Item {
        objectName: "deleteControl"
        visible: actions.presenter !== null && actions.presenter.canDelete
        anchors.right: parent.right
        y: 12
        width: 24
        height: 28
        activeFocusOnTab: visible
        KeyActivation.onActivated: actions.confirmDelete()
        Accessible.role: Accessible.Button
        Accessible.name: L10n.t("Delete", "删除")
        FocusOutline { radius: 6; ringWidth: 1 }
        Icon { anchors.centerIn: parent; width: 16; height: 16; name: "trash"; color: "#59000000" }
        MouseArea {
            anchors.fill: parent
            enabled: actions.presenter !== null && !actions.presenter.busy
            onClicked: actions.confirmDelete()
        }
    }
}
