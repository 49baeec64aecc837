pragma ComponentBehavior: Bound
import QtQuick
import Quarn

// The shared emoji grid. A tap inserts the emoji into `field` (a TextField, TextArea or TextEdit)
// at its selection through the control's own editing, so a binding on its text stays, moves the
// caret after it, and reports the field's new text.
Rectangle {
    id: grid
    property QtObject field: null
    signal emojiInserted(string text)

    readonly property int spacing: 6
    readonly property int columns: Math.max(1, Math.ceil((width - 2 * spacing + spacing) / (46 + spacing)))
    readonly property real cell: (width - 2 * spacing - (columns - 1) * spacing) / columns

    function insert(emoji) {
        if (!field) return
        emojiInserted(SharedViews.insertEmojiInto(field, emoji))
    }

    color: "#F7F8FA"
    implicitHeight: 220

    Flickable {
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
                model: SharedViews.commonEmojis
                delegate: Item {
                    required property string modelData
                    required property int index
                    objectName: "emoji" + index
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData
                    width: grid.cell
                    height: grid.cell
                    Text {
                        anchors.centerIn: parent
                        text: parent.modelData
                        textFormat: Text.PlainText
                        font.family: Theme.emojiFamily
                        font.pixelSize: 26
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: grid.insert(parent.modelData)
                    }
                }
            }
        }
    }
}
