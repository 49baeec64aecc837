import QtQuick
import Quarn

// "Today" in the primary colour on a light tint of it.
Rectangle {
    objectName: "todayBadge"
    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 2
    radius: height / 2
    color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.12)
    StyledText {
        id: label
        anchors.centerIn: parent
        text: L10n.t("Today", "今天")
        textStyle: ({ size: 11, weight: 500, color: Theme.primary })
    }
}
