import QtQuick
import Quarn

// Keeps the WebSocket connected while signed in; shows its child unchanged.
Item {
    default property alias content: body.data
    WsListenerState {}
    Item { id: body; anchors.fill: parent }
}
