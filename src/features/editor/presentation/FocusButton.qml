import QtQuick

// The focus button of the group chips; never shows until the focus sessions land.
Item {
    visible: false
    width: 0
    height: 0
}
