pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quarn

// "Goal period": the tag colour, a quick period or two dates, then Done turns the goal on.
Column {
    id: dialog
    property AppSheet sheet: null
    width: parent ? parent.width : 0
    bottomPadding: 16
    Keys.onEscapePressed: if (sheet) sheet.close()
    Component.onCompleted: { okr.firstFrame(); cancelBtn.forceActiveFocus() }

    readonly property OkrDialogModel viewModel: OkrDialogModel { id: okr }

    component TextBtn: AbstractButton {
        id: tb
        property alias label: tbText.text
        property color tint: Theme.textSecondary
        property int weight: Font.Normal
        height: 32
        width: tbText.implicitWidth + 16
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: label
        KeyActivation.onActivated: clicked()
        background: FocusOutline { radius: 8; shown: tb.visualFocus }
        contentItem: StyledText {
            id: tbText
            font.pixelSize: 15
            font.weight: tb.weight
            color: tb.tint
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
    component Hairline: Rectangle { x: 20; width: dialog.width - 40; height: 0.5; color: "#14000000" }

    SheetHandle { objectName: "okrHandle"; width: dialog.width }
    Item {
        width: dialog.width
        height: 40
        TextBtn {
            id: cancelBtn
            objectName: "okrCancel"
            anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
            label: L10n.t("Cancel", "取消")
            onClicked: if (dialog.sheet) dialog.sheet.close()
        }
        StyledText {
            anchors.centerIn: parent
            text: L10n.t("Goal period", "目标周期")
            textStyle: Theme.headlineSmall
        }
        TextBtn {
            objectName: "okrDone"
            anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
            label: L10n.t("Done", "完成")
            tint: Theme.primary
            weight: Font.Medium
            onClicked: if (okr.done() && dialog.sheet) dialog.sheet.done(true)
        }
    }

    Hairline {}
    Item {
        width: dialog.width
        height: 52
        StyledText {
            anchors { left: parent.left; leftMargin: 20; verticalCenter: parent.verticalCenter }
            text: L10n.t("Tag color", "标签颜色")
            font.pixelSize: 14
            color: Theme.textSecondary
        }
        Row {
            anchors { right: parent.right; rightMargin: 20; verticalCenter: parent.verticalCenter }
            spacing: 12
            Repeater {
                model: okr.colors
                delegate: AbstractButton {
                    id: dot
                    required property color modelData
                    required property int index
                    objectName: "okrColor" + index
                    width: 24; height: 24
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.RadioButton
                    Accessible.name: L10n.t("Colour ", "颜色 ") + (index + 1)
                    Accessible.checked: okr.chosenColor === index
                    KeyActivation.onActivated: clicked()
                    onClicked: okr.chooseColor(index)
                    background: Rectangle {
                        radius: 12
                        color: dot.modelData
                        border.width: okr.chosenColor === dot.index || dot.visualFocus ? 2 : 0
                        border.color: dot.visualFocus && okr.chosenColor !== dot.index ? "#8C000000" : Theme.primary
                    }
                    contentItem: Item {
                        Icon { visible: okr.chosenColor === dot.index; anchors.centerIn: parent; width: 14; height: 14; name: "check"; color: "white" }
                    }
                }
            }
        }
    }

    // Quick periods: four equal chips.
    Row {
        x: 17
        width: dialog.width - 34
        height: 38
        Repeater {
            model: okr.chipLabels
            delegate: Item {
                id: quick
                required property string modelData
                required property int index
                width: (dialog.width - 34) / 4
                height: 38
                AbstractButton {
                    id: chip
                    objectName: "okrChip" + quick.index
                    anchors { fill: parent; margins: 3 }
                    readonly property bool chosen: okr.chosenChip === quick.index
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: quick.modelData
                    KeyActivation.onActivated: clicked()
                    onClicked: okr.chooseChip(quick.index)
                    background: Rectangle {
                        radius: 12
                        color: chip.chosen ? Theme.primary : Theme.fieldFill
                        border.width: chip.visualFocus ? 1.5 : 0
                        border.color: chip.chosen ? Qt.darker(Theme.primary, 1.4) : Theme.primary
                    }
                    contentItem: StyledText {
                        text: quick.modelData
                        font.pixelSize: 12
                        font.weight: Font.Medium
                        color: chip.chosen ? "white" : Theme.textSecondary
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }

    Item { width: 1; height: 8 }
    Hairline {}
    StyledText {
        x: 20
        height: 36
        verticalAlignment: Text.AlignVCenter
        text: L10n.t("Goal duration", "目标时段")
        font.pixelSize: 14
        color: Theme.textSecondary
    }

    component DateBox: AbstractButton {
        id: box
        property string label
        property string dateText
        height: 44
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: label + " " + (dateText.length > 0 ? dateText : L10n.t("Choose a date", "选择日期"))
        KeyActivation.onActivated: clicked()
        background: FocusOutline { radius: 12; color: Theme.fieldFill; shown: box.visualFocus }
        contentItem: Item {
            StyledText {
                anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                text: box.label
                font.pixelSize: 12
                color: "#59000000"
            }
            StyledText {
                anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
                text: box.dateText.length > 0 ? box.dateText : L10n.t("Choose a date", "选择日期")
                font.pixelSize: 14
                color: box.dateText.length > 0 ? "#E6000000" : "#59000000"
            }
        }
    }
    Row {
        x: 20
        spacing: 8
        DateBox {
            objectName: "okrStart"
            width: (dialog.width - 40 - 8 * 2 - dash.width) / 2
            label: L10n.t("Start", "开始")
            dateText: okr.startText
            onClicked: okr.openStartPicker(dialog).then(function (d) { if (d) okr.pickedStart(d) })
        }
        StyledText { id: dash; anchors.verticalCenter: parent.verticalCenter; text: "—"; color: "#59000000" }
        DateBox {
            objectName: "okrEnd"
            width: (dialog.width - 40 - 8 * 2 - dash.width) / 2
            label: L10n.t("End", "结束")
            dateText: okr.endText
            onClicked: okr.openEndPicker(dialog).then(function (d) { if (d) okr.pickedEnd(d) })
        }
    }
}
