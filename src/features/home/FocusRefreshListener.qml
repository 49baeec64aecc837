import QtQuick
import Quarn

// Refreshes what is shown when the window comes back to the front; shows its child unchanged.
Item {
    default property alias content: body.data
    FocusRefreshListenerState {}
    Item { id: body; anchors.fill: parent }
}
