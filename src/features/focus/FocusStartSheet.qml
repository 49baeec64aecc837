pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quarn

// The start sheet: a focus matter of the space or a new one, and a length.
FocusSheetFrame {
    id: startSheet
    objectName: "focusStartSheet"
    property Item button: null
    // The pill's model: a successful start opens its session view (also after this sheet closed).
    property FocusButtonModel buttonModel: null
    property bool creating: false
    property var preselected: ({})
    readonly property alias model: start

    readonly property FocusStartModel viewModel: FocusStartModel {
        id: start
        pill: startSheet.buttonModel
        onDone: function(ok) { startSheet.close(ok) }
    }
    Component.onCompleted: start.open(creating, preselected)

    StyledText {
        text: L10n.t("Focus together", "一起专注")
        textStyle: Theme.headlineSmall
    }
    Item { width: 1; height: 12 }
    Flow {
        objectName: "matterChips"
        width: parent.width
        spacing: 8
        Repeater {
            model: start
            delegate: FocusChip {
                required property string matterId
                required property string title
                required property bool selected
                chosen: selected
                maxWidth: startSheet.innerWidth
                text: title
                onClicked: start.choose(matterId)
            }
        }
        FocusChip {
            objectName: "newMatterChip"
            text: start.newChipLabel
            chosen: start.creating
            onClicked: start.chooseNew()
        }
    }
    Item { width: 1; height: start.creating ? 12 : 0 }
    Rectangle {
        visible: start.creating
        width: parent.width
        height: visible ? 40 : 0
        radius: Theme.fieldRadius
        color: Theme.fieldFill
        border.width: titleInput.activeFocus ? 1.5 : 0
        border.color: Theme.primary
        TextField {
            id: titleInput
            objectName: "focusTitleInput"
            anchors.fill: parent
            leftPadding: 12
            rightPadding: 12
            background: null
            font.family: Theme.fontFamily
            font.pixelSize: 14
            placeholderText: L10n.t("Focus on what? e.g. \"evening study\", \"weekly report sprint\"", "专注做什么?如「晚自习」「冲刺周报」")
            placeholderTextColor: Theme.hintColor
            text: start.title
            onTextEdited: start.title = text
            Accessible.name: placeholderText
            Keys.onReturnPressed: start.start()
            Keys.onEscapePressed: startSheet.close(undefined)
            onVisibleChanged: if (visible) forceActiveFocus()
            Component.onCompleted: if (visible) forceActiveFocus()
        }
    }
    Item { width: 1; height: 14 }
    Row {
        objectName: "lengthChips"
        spacing: 8
        Repeater {
            model: start.lengths
            delegate: FocusChip {
                required property int modelData
                text: L10n.t(modelData + " min", modelData + " 分钟")
                chosen: start.minutes === modelData
                onClicked: start.minutes = modelData
            }
        }
    }
    Item { width: 1; height: 18 }
    FocusTextButton {
        objectName: "focusStartButton"
        width: parent.width
        text: start.buttonLabel
        onClicked: start.start()
        Spinner {
            anchors { right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
            width: 18; height: 18
            visible: start.busy
            running: visible
        }
    }
}
