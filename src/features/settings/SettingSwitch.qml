import QtQuick
import QtQuick.Controls
import Quarn

// The compact rounded switch of the settings rows: the primary colour on the track when on.
Switch {
    id: control
    padding: 0
    spacing: 0
    implicitWidth: 38
    implicitHeight: 22
    activeFocusOnTab: true
    KeyActivation.onActivated: toggle(), toggled()
    indicator: Rectangle {
        x: 0
        y: 0
        implicitWidth: 38
        implicitHeight: 22
        radius: 11
        color: control.checked ? Theme.primary : "#29000000"
        Behavior on color { ColorAnimation { duration: 150 } }
        // The focus ring stands off the track, so it shows on the primary track of a switch
        // that is on as well as on the grey one.
        Rectangle {
            objectName: "switchFocusRing"
            anchors.fill: parent
            anchors.margins: -3
            radius: height / 2
            color: "transparent"
            visible: control.visualFocus
            border.width: 2
            border.color: Theme.primary
        }
        Rectangle {
            x: control.checked ? parent.width - width - 3 : 3
            anchors.verticalCenter: parent.verticalCenter
            width: 16; height: 16; radius: 8
            color: "white"
            Behavior on x { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
        }
    }
    contentItem: null
    background: null
}
