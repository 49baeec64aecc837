import QtQuick
import Quarn

// An 84 × 84 thumbnail with corners of 8; a tap opens the viewer at its index. With
// `deletable`, a dark round badge over the top-right corner emits deleteRequested.
Item {
    id: thumb
    property var addresses: []
    property int position: 0
    property bool deletable: false
    signal opened(int index)
    signal deleteRequested(int index)

    width: 84
    height: 84

    RawImage {
        objectName: "thumbImage"
        anchors.fill: parent
        address: thumb.addresses[thumb.position] || ""
        radius: 8
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: thumb.opened(thumb.position)
    }
    activeFocusOnTab: true
    KeyActivation.onActivated: thumb.opened(thumb.position)
    Accessible.role: Accessible.Button
    Accessible.name: L10n.t("Picture ", "图片 ") + (thumb.position + 1)
    Rectangle {
        anchors.fill: parent
        visible: thumb.activeFocus
        color: "transparent"
        radius: 8
        border.width: 2
        border.color: Theme.primary
    }

    // Built only where pictures can be removed (a draft), not for every thumbnail of a page.
    Loader {
        active: thumb.deletable
        x: thumb.width - 20 + 5
        y: -5
        sourceComponent: Rectangle {
            objectName: "deleteBadge"
            width: 20
            height: 20
            radius: 10
            color: "#99000000"
            border.width: 1.5
            border.color: "white"
            Icon { anchors.centerIn: parent; width: 10; height: 10; name: "close"; color: "white" }
            MouseArea {
                anchors.fill: parent
                onClicked: thumb.deleteRequested(thumb.position)
            }
            Accessible.role: Accessible.Button
            Accessible.name: L10n.t("Remove picture", "移除图片")
        }
    }
}
