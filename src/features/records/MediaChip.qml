pragma ComponentBehavior: Bound
import QtQuick
import Quarn

// The pale bar that stands for a video without a frame ("Video") or a voice message ("Voice").
Rectangle {
    id: chip
    property bool video: false
    objectName: "mediaChip"
    implicitHeight: 56
    radius: 12
    color: "#F8F7F3"
    Row {
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        Icon { name: chip.video ? "video" : "voice"; width: 18; height: 18; color: "#8C000000"; anchors.verticalCenter: parent.verticalCenter }
        StyledText {
            objectName: "mediaChipText"
            anchors.verticalCenter: parent.verticalCenter
            text: chip.video ? L10n.t("Video", "视频") : L10n.t("Voice", "语音")
            textStyle: Theme.bodyMedium
        }
    }
}
