import QtQuick
import QtQuick.Shapes
import Quarn

// The 172 × 172 card of the QR sign-in screen. `mode` is "code", "scanned", "expired" or
// "spinner"; a tap on the expired card asks for a new code.
Item {
    id: card
    property string mode: "spinner"
    // The expired view tells that the sign-in could not be stored, not that the code ran out.
    property bool saveFailed: false
    property string qrText: ""
    property var avatar: null  // FileInfo or address text of the scanning user
    signal refreshRequested()

    readonly property color accent: "#5856D6"
    width: 172
    height: 172

    // Soft shadow (black at 8 %, offset (0, 8), blur 22) as stacked translucent layers, so it
    // draws on every scene-graph backend.
    Repeater {
        model: 8
        delegate: Rectangle {
            required property int index
            readonly property real spread: (index + 1) * 11 / 8 - 4
            x: -spread
            y: 8 - spread
            width: card.width + 2 * spread
            height: card.height + 2 * spread
            radius: face.radius + Math.max(0, spread)
            color: Qt.rgba(0, 0, 0, 0.08 / 8)
        }
    }
    Rectangle {
        id: face
        anchors.fill: parent
        radius: 16
        color: "white"
    }

    Item {
        id: content
        anchors.fill: parent
        anchors.margins: 12

        QrCodeView {
            objectName: "qrCode"
            anchors.fill: parent
            visible: card.mode === "code"
            text: card.qrText
        }

        // The scanned and expired faces are built when first shown, then kept.
        Loader {
            objectName: "scannedView"
            anchors.centerIn: parent
            visible: card.mode === "scanned"
            active: card.mode === "scanned" || item !== null
            sourceComponent: Component {
                Column {
                    spacing: 10
                    Item {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 54
                        height: 54
                        CacheImage {
                            id: avatarPicture
                            anchors.fill: parent
                            file: card.avatar
                            radius: 12
                            visible: status === Image.Ready
                        }
                        // Fallback while the picture loads, when it fails and when there is none.
                        Rectangle {
                            objectName: "avatarFallback"
                            anchors.fill: parent
                            visible: avatarPicture.status !== Image.Ready
                            radius: 12
                            color: "#F0F0F0"
                            Shape {
                                anchors.centerIn: parent
                                width: 28
                                height: 28
                                ShapePath {
                                    strokeColor: "#34C759"
                                    strokeWidth: 2.2
                                    fillColor: "transparent"
                                    capStyle: ShapePath.RoundCap
                                    PathSvg { path: "M 14 4 A 5 5 0 1 1 13.99 4 M 5 24 Q 5 16 14 16 Q 23 16 23 24" }
                                }
                            }
                        }
                    }
                    StyledText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: L10n.t("Scan successful", "扫描成功")
                        textStyle: ({ size: 14, weight: 600, color: Theme.textPrimary })
                    }
                }
            }
        }

        Loader {
            objectName: "expiredView"
            anchors.fill: parent
            visible: card.mode === "expired"
            active: card.mode === "expired" || item !== null
            sourceComponent: Component {
                Item {
                    Column {
                        anchors.centerIn: parent
                        spacing: 0
                        Shape {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 32
                            height: 32
                            ShapePath {
                                strokeColor: card.accent
                                strokeWidth: 2.5
                                fillColor: "transparent"
                                capStyle: ShapePath.RoundCap
                                joinStyle: ShapePath.RoundJoin
                                // A circular arrow.
                                PathSvg { path: "M 26 16 A 10 10 0 1 1 23 8.9 M 24 3.5 L 23.4 9.2 L 17.8 8.6" }
                            }
                        }
                        Item { width: 1; height: 10 }
                        StyledText {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: card.saveFailed
                                  ? L10n.t("Couldn't save your sign-in", "登录信息没能保存")
                                  : L10n.t("QR code expired", "二维码已失效")
                            textStyle: ({ size: 14, weight: 400, color: Theme.textPrimary })
                        }
                        Item { width: 1; height: 4 }
                        StyledText {
                            objectName: "tapToRefresh"
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: L10n.t("Tap to refresh", "点击刷新")
                            textStyle: ({ size: 12, weight: 400, color: card.accent })
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: card.refreshRequested()
                    }
                }
            }
        }

        Item {
            id: spinner
            objectName: "spinner"
            anchors.centerIn: parent
            width: 28
            height: 28
            visible: card.mode !== "code" && card.mode !== "scanned" && card.mode !== "expired"
            Shape {
                anchors.fill: parent
                ShapePath {
                    strokeColor: card.accent
                    strokeWidth: 2.5
                    fillColor: "transparent"
                    capStyle: ShapePath.RoundCap
                    PathAngleArc { centerX: 14; centerY: 14; radiusX: 12.75; radiusY: 12.75; startAngle: 0; sweepAngle: 270 }
                }
                RotationAnimator on rotation {
                    running: spinner.visible
                    from: 0
                    to: 360
                    duration: 900
                    loops: Animation.Infinite
                }
            }
        }
    }
}
