import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import Quarn

// Title bar of the sign-in screen: white, 44 high; dragging it moves the window; minimise and
// close (which hides the window to the tray) at its right end.
Rectangle {
    id: bar
    color: "white"
    implicitHeight: 44

    component WindowButton: AppButton {
        id: button
        property bool cross: false
        hoverEnabled: true
        padding: 6
        implicitWidth: 18 + 2 * padding
        implicitHeight: 18 + 2 * padding
        background: FocusOutline {
            shown: button.visualFocus
            radius: 6
            color: button.hovered ? "#0F000000" : "transparent"
        }
        contentItem: Shape {
            width: 18
            height: 18
            ShapePath {
                strokeColor: "#8C000000"
                strokeWidth: 1.5
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                PathSvg { path: button.cross ? "M 4.5 4.5 L 13.5 13.5 M 13.5 4.5 L 4.5 13.5" : "M 4 9 L 14 9" }
            }
        }
    }

    // Dragging the bar moves the window; its buttons still take their taps.
    CustomDragToMoveArea {
        anchors.fill: parent

        Row {
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            WindowButton {
                objectName: "minimiseButton"
                Accessible.name: L10n.t("Minimise", "最小化")
                onClicked: if (bar.Window.window) bar.Window.window.showMinimized()
            }
            WindowButton {
                objectName: "closeButton"
                cross: true
                Accessible.name: L10n.t("Close", "关闭")
                // The process keeps running in the tray.
                onClicked: if (bar.Window.window) bar.Window.window.hide()
            }
        }
    }
}
