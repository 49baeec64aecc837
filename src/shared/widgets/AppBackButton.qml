import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import Quarn

// The back button of secondary screens: a back arrow of 21 in the primary colour, no splash.
AppButton {
    id: button
    implicitWidth: 40
    implicitHeight: 40
    hoverEnabled: true
    background: null
    contentItem: Item {
        Shape {
            anchors.centerIn: parent
            width: 21
            height: 21
            ShapePath {
                strokeColor: Theme.primary
                strokeWidth: 2
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                joinStyle: ShapePath.RoundJoin
                startX: 13; startY: 4
                PathLine { x: 6.5; y: 10.5 }
                PathLine { x: 13; y: 17 }
            }
        }
    }
}
