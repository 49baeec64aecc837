import QtQuick
import Quarn

// The busy mark of every screen: a three-quarter ring turning once a second. It draws at any
// size (the stock indicator shrinks to a dot below about 30 px) and is painted once; only its
// rotation changes while it runs.
Item {
    id: spinner
    property bool running: true
    property color color: Theme.primary
    readonly property real stroke: Math.max(2, Math.round(Math.min(width, height) / 9))

    implicitWidth: 24
    implicitHeight: 24
    Accessible.role: Accessible.Animation
    Accessible.name: L10n.t("Loading", "加载中")

    Canvas {
        id: ring
        anchors.fill: parent
        antialiasing: true
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const r = Math.min(width, height) / 2 - spinner.stroke / 2
            if (r <= 0) return
            ctx.lineWidth = spinner.stroke
            ctx.lineCap = "round"
            ctx.strokeStyle = Qt.rgba(spinner.color.r, spinner.color.g, spinner.color.b, 0.16)
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, r, 0, 2 * Math.PI)
            ctx.stroke()
            ctx.strokeStyle = spinner.color
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, r, -Math.PI / 2, Math.PI)
            ctx.stroke()
        }
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        Connections {
            target: spinner
            function onColorChanged() { ring.requestPaint() }
        }

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: spinner.running && spinner.visible
        }
    }
}
