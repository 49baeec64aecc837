pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quarn

// "Attach a card": the offered card types in their groups and "No card" (`_PaletteBody`).
Item {
    id: body
    property AppSheet sheet: null
    readonly property real cap: (sheet && sheet.parent ? sheet.parent.height : 438) * 0.78 - 12
    implicitHeight: Math.min(content.implicitHeight, cap)
    Keys.onEscapePressed: if (sheet) sheet.close()
    Component.onCompleted: noCard.forceActiveFocus()

    readonly property CardPaletteModel viewModel: CardPaletteModel { id: paletteModel }

    function _close() { if (sheet) sheet.done(true) }

    Flickable {
        anchors.fill: parent
        contentHeight: content.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: content
            width: parent.width
            leftPadding: 20
            rightPadding: 20
            bottomPadding: 16
            Item {
                width: content.width - 40
                height: 36
                StyledText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: L10n.t("Attach a card", "带一张卡")
                    textStyle: Theme.headlineSmall
                }
                // `_cellCompact`: the "No card" pill.
                AbstractButton {
                    id: noCard
                    objectName: "noCard"
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    height: 28
                    width: noCardText.implicitWidth + 24
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: noCardText.text
                    KeyActivation.onActivated: clicked()
                    onClicked: { paletteModel.chooseNone(); body._close() }
                    background: FocusOutline {
                        shown: noCard.visualFocus
                        radius: height / 2
                        color: paletteModel.noCardChosen ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.10) : Theme.fieldFill
                    }
                    contentItem: StyledText {
                        id: noCardText
                        text: L10n.t("No card", "不带卡")
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.pixelSize: 13
                        font.weight: paletteModel.noCardChosen ? Font.DemiBold : Font.Normal
                        color: paletteModel.noCardChosen ? Theme.primary : "#8C000000"
                    }
                }
            }
            // The shown groups: 12 px, the title, 8 px, then the cells in rows 8 px apart
            // across and 10 px down. Each title row of the model heads its group's grid.
            Column {
                id: groups
                objectName: "paletteCells"
                width: content.width - 40
                Repeater {
                    model: paletteModel.rows
                    delegate: Column {
                        id: groupBlock
                        required property bool isTitle
                        required property string title
                        required property string group
                        visible: isTitle
                        width: groups.width
                        topPadding: 12
                        spacing: 8
                        StyledText {
                            visible: groupBlock.isTitle
                            text: groupBlock.title
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: "#59000000"
                        }
                        Grid {
                            width: groupBlock.width
                            columnSpacing: 8
                            rowSpacing: 10
                            columns: Math.max(1, Math.floor((width + columnSpacing) / (58 + columnSpacing)))
                            Repeater {
                                model: groupBlock.isTitle ? paletteModel.rows : null
                                // `_cell`: a card of this group.
                                delegate: AbstractButton {
                                    id: tile
                                    required property bool isTitle
                                    required property string group
                                    required property int code
                                    required property string label
                                    required property string glyph
                                    required property bool chosen
                                    visible: !isTitle && group === groupBlock.group
                                    objectName: "cell" + code
                                    width: 58
                                    height: 42 + 5 + cellLabel.implicitHeight
                                    focusPolicy: Qt.StrongFocus
                                    Accessible.role: Accessible.Button
                                    Accessible.name: label
                                    KeyActivation.onActivated: clicked()
                                    onClicked: { paletteModel.choose(tile.code); body._close() }
                                    background: Item {}
                                    contentItem: Item {
                                        Rectangle {
                                            id: tileBox
                                            anchors.horizontalCenter: parent.horizontalCenter
                                            width: 42; height: 42; radius: 12
                                            color: tile.chosen ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.10) : Theme.fieldFill
                                            border.width: tile.visualFocus ? 1.5 : 0
                                            border.color: Theme.primary
                                            Icon {
                                                anchors.centerIn: parent
                                                width: 19; height: 19
                                                name: tile.glyph
                                                color: tile.chosen ? Theme.primary : "#8C000000"
                                            }
                                        }
                                        // The whole label: it may use the gaps beside the
                                        // cell and wraps onto a second line at a blank.
                                        StyledText {
                                            id: cellLabel
                                            anchors.top: tileBox.bottom
                                            anchors.topMargin: 5
                                            anchors.horizontalCenter: parent.horizontalCenter
                                            width: 58 + 8
                                            horizontalAlignment: Text.AlignHCenter
                                            wrapMode: Text.WordWrap
                                            text: tile.label
                                            font.pixelSize: 11
                                            color: "#8C000000"
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
