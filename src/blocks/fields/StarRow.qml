pragma ComponentBehavior: Bound
import QtQuick
import Quarn

// Five stars of `size`; star i is filled gold when i <= value. With `tappable`, a tap on star i
// emits tapped(i).
Row {
    id: stars
    property int value: 0
    property real size: 16
    property bool tappable: false
    signal tapped(int index)

    spacing: size * 0.18
    Accessible.role: Accessible.StaticText
    Accessible.name: value + " / 5"

    Repeater {
        model: 5
        delegate: Icon {
            id: star
            required property int index
            width: stars.size
            height: stars.size
            name: index + 1 <= stars.value ? "star-filled" : "star"
            color: index + 1 <= stars.value ? "#D9A441" : "#59000000"
            // A tappable star is a button of its own for a screen reader.
            Accessible.role: stars.tappable ? Accessible.Button : Accessible.NoRole
            Accessible.name: stars.tappable ? L10n.t(index === 0 ? "1 star" : (index + 1) + " stars", (index + 1) + " 星") : ""
            // Reached by Tab and taken by Return, Enter or Space as by a tap.
            activeFocusOnTab: stars.tappable
            KeyActivation.onActivated: stars.tapped(star.index + 1)
            FocusOutline { objectName: "starFocusRing"; anchors.margins: -3; radius: 6; shown: star.activeFocus }
            MouseArea {
                anchors.fill: parent
                enabled: stars.tappable
                onClicked: stars.tapped(star.index + 1)
            }
        }
    }
}
