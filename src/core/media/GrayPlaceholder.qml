import QtQuick

// The plain box that stands in for a picture while none can be shown.
Rectangle {
    color: "#F8F7F3"
}
