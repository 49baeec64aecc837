import QtQuick
import Quarn

// Two faces turned like a card about the vertical axis. The front page lives as long as the
// flip, hidden and without input while the back is up, so its state survives a turn; the back
// page exists only while it is up or turning. It turns only through flip().
Item {
    id: root

    property Component front
    property Component back
    property alias duration: flipStateItem.duration
    property alias maxTilt: flipStateItem.maxTilt
    property alias maxShrink: flipStateItem.maxShrink
    readonly property alias flipState: flipStateItem
    readonly property Item frontItem: frontLoader.item as Item
    readonly property Item backItem: backLoader.item as Item

    function flip() { flipStateItem.flip() }

    PageFlipBuilderState { id: flipStateItem }

    // The value goes in as an argument: with only a bare read of it in a block, the compiled
    // binding never followed the turn (the page swapped at mid-turn without turning).
    readonly property matrix4x4 turnMatrix: flipStateItem.frameMatrix(flipStateItem.value, width, height)

    Loader {
        id: frontLoader
        anchors.fill: parent
        sourceComponent: root.front
        visible: flipStateItem.showsFront
        enabled: flipStateItem.showsFront && !flipStateItem.turning
        transform: Matrix4x4 { matrix: flipStateItem.showsFront ? root.turnMatrix : Qt.matrix4x4() }
    }
    Loader {
        id: backLoader
        anchors.fill: parent
        active: !flipStateItem.frontUp || flipStateItem.turning
        sourceComponent: root.back
        visible: !flipStateItem.showsFront
        enabled: !flipStateItem.showsFront && !flipStateItem.turning
        transform: Matrix4x4 { matrix: !flipStateItem.showsFront ? root.turnMatrix : Qt.matrix4x4() }
    }
}
