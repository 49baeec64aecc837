import QtQuick

// The composing toolbar: an empty 50-px bar until it lands.
Rectangle {
    height: 50
    color: "white"
    Rectangle { width: parent.width; height: 0.5; color: "#14000000" }
}
