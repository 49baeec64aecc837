import QtQuick
import Quarn

// Two faces turned like a card about the vertical axis. The front page lives as long as the
// flip, hidden and without input while the back is up, so its state survives a turn; the back
// page exists only while it is up or turning. It turns only through flip().
Item {
    id: root

    property Component front
    property Component back
    property alias duration: state.duration
    property alias maxTilt: state.maxTilt
    property alias maxShrink: state.maxShrink
    readonly property alias flipState: state
    readonly property Item frontItem: frontLoader.item
    readonly property Item backItem: backLoader.item

    function flip() { state.flip() }

    PageFlipBuilderState { id: state }

    readonly property var turnMatrix: { state.value; return state.frameMatrix(width, height) }

    Loader {
        id: frontLoader
        anchors.fill: parent
        sourceComponent: root.front
        visible: state.showsFront
        enabled: state.showsFront && !state.turning
        transform: Matrix4x4 { matrix: state.showsFront ? root.turnMatrix : Qt.matrix4x4() }
    }
    Loader {
        id: backLoader
        anchors.fill: parent
        active: !state.frontUp || state.turning
        sourceComponent: root.back
        visible: !state.showsFront
        enabled: !state.showsFront && !state.turning
        transform: Matrix4x4 { matrix: !state.showsFront ? root.turnMatrix : Qt.matrix4x4() }
    }
}
