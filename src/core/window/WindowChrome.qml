import QtQuick
import Quarn

// The window frame: a 24 px margin around a 460 × 390 card with corner radius 8, its content
// clipped to it, and two soft shadows (none while parked). The margin is painted at the lowest
// non-zero alpha so that it still receives the pointer where a platform lets clicks through
// fully transparent pixels: it is most of the parked strip.
Item {
    id: chrome
    default property alias content: body.data
    readonly property int margin: 24
    readonly property bool parked: WindowParked.parked
    // The card's content area: where popups and their dims go.
    readonly property Item cardArea: body

    // A ring reaching 4 px under the card (past its rounded corners): the opaque card hides the
    // rest, which a software renderer would still blend.
    Rectangle {
        objectName: "chromeMargin"
        anchors.fill: parent
        color: "transparent"
        border.width: chrome.margin + 4
        border.color: Qt.rgba(0, 0, 0, 1 / 255)
    }

    // A shadow as stacked translucent layers (drawn on every scene-graph backend). Each layer is a
    // ring reaching 5 px under the card on every side (past its rounded corners and their
    // antialiasing), at most 24: the opaque card covers the rest, which a software renderer would
    // otherwise still blend, layer after layer.
    component Shadow: Repeater {
        id: shadow
        property Rectangle target
        property color tint
        property real offsetY
        property real blur
        readonly property int steps: 6
        model: steps
        delegate: Component {
            Rectangle {
                required property int index
                readonly property real spread: (index + 1) * shadow.blur / shadow.steps - shadow.blur / 2
                x: shadow.target.x - spread
                y: shadow.target.y + shadow.offsetY - spread
                width: shadow.target.width + 2 * spread
                height: shadow.target.height + 2 * spread
                radius: shadow.target.radius + Math.max(0, spread)
                color: "transparent"
                border.width: Math.min(24, Math.max(5, Math.ceil(spread + Math.abs(shadow.offsetY)) + 5))
                border.color: Qt.rgba(shadow.tint.r, shadow.tint.g, shadow.tint.b, shadow.tint.a / shadow.steps)
            }
        }
    }
    Item {
        objectName: "chromeShadows"
        anchors.fill: parent
        visible: !chrome.parked
        Shadow { target: card; tint: "#2E000000"; offsetY: 6; blur: 18 }
        Shadow { target: card; tint: "#14000000"; offsetY: 1; blur: 5 }
    }

    Rectangle {
        id: card
        objectName: "chromeCard"
        x: chrome.margin
        y: chrome.margin
        width: chrome.width - 2 * chrome.margin
        height: chrome.height - 2 * chrome.margin
        radius: 8
        color: Theme.pageBackground
        Item {
            id: body
            objectName: "chromeBody"
            anchors.fill: parent
            clip: true
        }
    }
}
