import QtQuick
import Quarn

// Text in one of the theme's styles; plain text unless told otherwise.
Text {
    property var textStyle: Theme.bodyMedium
    font.family: Theme.fontFamily
    font.pixelSize: textStyle.size
    font.weight: textStyle.weight
    color: textStyle.color
    textFormat: Text.PlainText
    renderType: Text.NativeRendering
}
