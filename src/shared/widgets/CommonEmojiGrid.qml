pragma ComponentBehavior: Bound
import QtQuick
import Quarn

// The shared emoji grid. A tap inserts the emoji into `field` (a TextField, TextArea or TextEdit)
// at its selection through the control's own editing, so a binding on its text stays, moves the
// caret after it, and reports the field's new text. By keyboard the grid is one Tab stop: the
// arrow keys move a ringed cell, Return, Enter or Space insert its emoji.
Rectangle {
    id: grid
    property QtObject field: null
    signal emojiInserted(string text)

    readonly property int spacing: 6
    readonly property int columns: Math.max(1, Math.ceil((width - 2 * spacing + spacing) / (46 + spacing)))
    readonly property real cell: (width - 2 * spacing - (columns - 1) * spacing) / columns
    readonly property var emojis: SharedViews.commonEmojis
    // The cell the keyboard is on.
    property int current: 0

    function insert(emoji) {
        if (!field) return
        emojiInserted(SharedViews.insertEmojiInto(field, emoji))
    }
    function _move(step) {
        const next = current + step
        if (next < 0 || next >= emojis.length) return
        current = next
        // Keep the ringed cell in view.
        const top = Math.floor(current / columns) * (cell + spacing)
        if (top < flick.contentY) flick.contentY = top
        else if (top + cell > flick.contentY + flick.height) flick.contentY = top + cell - flick.height
    }

    color: "#F7F8FA"
    implicitHeight: 220
    activeFocusOnTab: true
    Accessible.role: Accessible.List
    Accessible.name: L10n.t("Emoji", "表情") + " " + (emojis[current] || "")
    Keys.onLeftPressed: _move(-1)
    Keys.onRightPressed: _move(1)
    Keys.onUpPressed: _move(-columns)
    Keys.onDownPressed: _move(columns)
    KeyActivation.onActivated: if (current < emojis.length) insert(emojis[current])

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.margins: grid.spacing
        clip: true
        contentHeight: flow.height
        boundsBehavior: Flickable.DragAndOvershootBounds
        Grid {
            id: flow
            columns: grid.columns
            spacing: grid.spacing
            Repeater {
                model: grid.emojis
                delegate: Item {
                    id: cellItem
                    required property string modelData
                    required property int index
                    objectName: "emoji" + index
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData
                    width: grid.cell
                    height: grid.cell
                    FocusOutline {
                        shown: grid.activeFocus && grid.current === cellItem.index
                        radius: 8
                    }
                    Text {
                        anchors.centerIn: parent
                        text: cellItem.modelData
                        textFormat: Text.PlainText
                        font.family: Theme.emojiFamily
                        font.pixelSize: 26
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            grid.current = cellItem.index
                            grid.insert(cellItem.modelData)
                        }
                    }
                }
            }
        }
    }
}
