import QtQuick
import QtQuick.Controls
import Quarn

// A small round icon button of the comment screen, reachable by Tab with a visible focus.
AppButton {
    id: button
    property string glyph: ""
    property color tint: Theme.textSecondary
    property int size: 32
    property int iconSize: 18
    implicitWidth: size
    implicitHeight: size
    activeFocusOnTab: true
    hoverEnabled: true
    background: FocusOutline {
        shown: button.visualFocus
        ringWidth: 2
        radius: width / 2
        color: button.hovered ? "#0D000000" : "transparent"
    }
    contentItem: Item {
        Icon {
            anchors.centerIn: parent
            width: button.iconSize
            height: button.iconSize
            name: button.glyph
            color: button.tint
        }
    }
}
