pragma ComponentBehavior: Bound
import QtQuick
import Quarn

// "mm:ss" with every digit in a cell of the same width, so the time does not shift as it
// counts (Qt 6.4 has no font.features for tabular figures).
Row {
    id: clock
    property string text: "00:00"
    // Three-digit minutes shrink so the time stays inside the ring.
    property int pixelSize: text.length > 5 ? 44 : 52
    property color color: Theme.primary
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    TextMetrics {
        id: digit
        font.family: Theme.fontFamily
        font.pixelSize: clock.pixelSize
        font.weight: Font.DemiBold
        text: "0"
    }
    Repeater {
        model: clock.text.length
        delegate: Text {
            required property int index
            readonly property string ch: clock.text.charAt(index)
            width: ch === ":" ? implicitWidth : digit.advanceWidth * 1.04
            horizontalAlignment: Text.AlignHCenter
            text: ch
            textFormat: Text.PlainText
            font: digit.font
            color: clock.color
            renderType: Text.NativeRendering
        }
    }
}
