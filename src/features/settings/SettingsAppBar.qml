import QtQuick
import Quarn

// The 44-px white title bar of the settings screens: drag area, back button and title.
CustomDragToMoveArea {
    id: bar
    property string title: ""
    signal back()
    implicitHeight: 44

    // Escape goes back as the back button does; an open menu or dialog takes it first.
    Shortcut {
        sequence: "Esc"
        enabled: bar.visible
        onActivated: bar.back()
    }

    Rectangle {
        anchors.fill: parent
        color: "white"
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 1
            color: "#14000000"
        }
        AppBackButton {
            id: backButton
            objectName: "settingsBack"
            x: 4
            anchors.verticalCenter: parent.verticalCenter
            activeFocusOnTab: true
            Accessible.name: L10n.t("Back", "返回")
            onClicked: bar.back()
            FocusOutline { radius: 8; shown: backButton.visualFocus; ringWidth: 2 }
        }
        StyledText {
            anchors { left: backButton.right; leftMargin: 2; verticalCenter: parent.verticalCenter }
            textStyle: Theme.headlineSmall
            text: bar.title
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
