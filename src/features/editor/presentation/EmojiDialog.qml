import QtQuick
import Quarn

// The emoji sheet: each pick goes into the compose field at its selection and becomes the
// draft's body at once. Its frame's top strip moves the window.
BottomSheetDragToMove {
    id: frame
    property AppSheet sheet: null
    width: parent ? parent.width : 0
    onCloseRequested: if (sheet) sheet.close()
    Keys.onEscapePressed: if (sheet) sheet.close()
    Component.onCompleted: forceActiveFocus()

    Item {
        width: frame.width
        height: 10
        Rectangle {
            anchors.centerIn: parent
            width: 36; height: 4; radius: 2
            color: "#14000000"
        }
    }
    CommonEmojiGrid {
        objectName: "emojiGrid"
        y: 10
        width: frame.width
        height: 260 - 12 - 44 - 10
        clip: true
        field: EditorController.textEditController
        onEmojiInserted: (text) => PublishController.setContent(text)
    }
}
