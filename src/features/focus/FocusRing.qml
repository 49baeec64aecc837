import QtQuick
import QtQuick.Shapes
import Quarn

// The ring of time left: a light grey track and the primary arc from the top, clockwise, with
// round ends.
Item {
    id: ring
    property real progress: 0  // 0 .. 1
    property real stroke: 8
    implicitWidth: 216
    implicitHeight: 216

    Shape {
        anchors.fill: parent
        ShapePath {
            strokeColor: "#EFEEE9"
            strokeWidth: ring.stroke
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: ring.width / 2; centerY: ring.height / 2
                radiusX: (ring.width - ring.stroke) / 2; radiusY: (ring.height - ring.stroke) / 2
                startAngle: 0; sweepAngle: 360
            }
        }
        ShapePath {
            strokeColor: ring.progress > 0 ? Theme.primary : "transparent"
            strokeWidth: ring.stroke
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: ring.width / 2; centerY: ring.height / 2
                radiusX: (ring.width - ring.stroke) / 2; radiusY: (ring.height - ring.stroke) / 2
                startAngle: -90
                sweepAngle: 360 * Math.max(0, Math.min(1, ring.progress))
            }
        }
    }
}
