import QtQuick

// The status bar under the body; takes no room until it lands.
Item {
    height: 0
}
