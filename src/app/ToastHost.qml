import QtQuick
import QtQuick.Shapes
import Quarn

// The toast host at the root: one toast at a time at the bottom centre, shown and hidden with a
// 200 ms fade. ToastUtil decides what is shown and for how long.
Item {
    id: host

    // Toasts hold nothing that takes input, so the page below keeps its taps. The host stays
    // enabled (a disabled text is one that screen readers report as unavailable), but no part of
    // it is under the pointer: the overlay would otherwise hand a wheel turned over a toast, or
    // anywhere over the host, to the modal popup below, which swallows it.
    readonly property QtObject nowhere: QtObject {
        function contains(point: point): bool { return false }
    }
    containmentMask: nowhere

    Rectangle {
        id: toast
        containmentMask: host.nowhere
        objectName: "toast"

        readonly property string kind: ToastUtil.kind
        readonly property bool hasIcon: kind === "fail" || kind === "success"
        readonly property real maxWidth: host.width - 48

        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 56
        width: Math.min(maxWidth, row.implicitWidth + 32)
        height: row.implicitHeight + 24
        radius: 12
        color: "#F21C1C1E"
        opacity: ToastUtil.visible ? 1 : 0
        visible: opacity > 0
        scale: ToastUtil.visible ? 1 : 0.96

        Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
        Behavior on scale { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }

        Row {
            id: row
            containmentMask: host.nowhere
            anchors.centerIn: parent
            spacing: 8

            Item {
                id: toastIcon
                containmentMask: host.nowhere
                visible: toast.hasIcon
                width: 17
                height: 17
                anchors.verticalCenter: parent.verticalCenter

                // Bold error mark: a filled circle with an exclamation mark cut out.
                Shape {
                    containmentMask: host.nowhere
                    anchors.fill: parent
                    visible: toast.kind === "fail"
                    ShapePath {
                        fillColor: "#FF6B6B"
                        strokeColor: "transparent"
                        PathAngleArc { centerX: 8.5; centerY: 8.5; radiusX: 8.5; radiusY: 8.5; startAngle: 0; sweepAngle: 360 }
                    }
                    ShapePath {
                        fillColor: "transparent"
                        strokeColor: "#1C1C1E"
                        strokeWidth: 2.2
                        capStyle: ShapePath.RoundCap
                        PathMove { x: 8.5; y: 4.6 }
                        PathLine { x: 8.5; y: 9.6 }
                    }
                    ShapePath {
                        fillColor: "#1C1C1E"
                        strokeColor: "transparent"
                        PathAngleArc { centerX: 8.5; centerY: 12.6; radiusX: 1.25; radiusY: 1.25; startAngle: 0; sweepAngle: 360 }
                    }
                }

                // Bold tick.
                Shape {
                    containmentMask: host.nowhere
                    anchors.fill: parent
                    visible: toast.kind === "success"
                    ShapePath {
                        fillColor: "transparent"
                        strokeColor: "#34C759"
                        strokeWidth: 2.8
                        capStyle: ShapePath.RoundCap
                        joinStyle: ShapePath.RoundJoin
                        PathMove { x: 2.2; y: 9.2 }
                        PathLine { x: 6.6; y: 13.4 }
                        PathLine { x: 14.8; y: 4.2 }
                    }
                }
            }

            Text {
                id: label
                containmentMask: host.nowhere
                objectName: "toastText"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, toast.maxWidth - 32 - (toastIcon.visible ? toastIcon.width + row.spacing : 0))
                text: ToastUtil.text
                textFormat: Text.PlainText
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
                wrapMode: Text.Wrap
                color: "#FFFFFF"
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }
        }
    }
}
