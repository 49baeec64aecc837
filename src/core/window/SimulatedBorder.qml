import QtQuick

// The page edge: the page sits on a layer of its own rounded shape filled with black at 10 %,
// one pixel larger on every side, so a faint dark edge shows around it.
Item {
    id: frameBorder
    default property alias content: page.data

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: Qt.rgba(0, 0, 0, 0.1)
    }
    Item {
        id: page
        anchors.fill: parent
        anchors.margins: 1
        clip: true
    }
}
