import QtQuick
import QtQuick.Controls
import Quarn

// The base of the client's own buttons: reached by Tab, acted on by Return, Enter and Space
// (a checkable one toggles first, as a click does), named for a screen reader by its text
// unless given a name of its own.
AbstractButton {
    id: button
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: text
    KeyActivation.onActivated: {
        if (!button.enabled) return
        if (button.checkable) {
            button.toggle()
            button.toggled()
        }
        button.clicked()
    }
}
