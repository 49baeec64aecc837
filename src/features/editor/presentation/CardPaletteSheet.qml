pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quarn

// "Attach a card": the offered card types in their groups and "No card" (`_PaletteBody`).
Item {
    id: body
    property var sheet: null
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
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    onClicked: { paletteModel.chooseNone(); body._close() }
                    background: Rectangle {
                        radius: height / 2
                        color: paletteModel.noCardChosen ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.10) : Theme.fieldFill
                        border.width: noCard.visualFocus ? 1.5 : 0
                        border.color: Theme.primary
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
            Flow {
                id: cells
                objectName: "paletteCells"
                width: content.width - 40
                spacing: 8
                Repeater {
                    model: paletteModel.rows
                    // A group title across the whole row, or a card cell (`_cell`).
                    delegate: Item {
                        id: entry
                        required property bool isTitle
                        required property string title
                        required property int code
                        required property string label
                        required property string glyph
                        required property bool chosen
                        width: isTitle ? cells.width : 58
                        height: isTitle ? 12 + groupText.implicitHeight : 42 + 5 + cellLabel.implicitHeight + 2
                        StyledText {
                            id: groupText
                            visible: entry.isTitle
                            y: 12
                            text: entry.title
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: "#59000000"
                        }
                        AbstractButton {
                            id: tile
                            visible: !entry.isTitle
                            objectName: entry.isTitle ? "" : "cell" + entry.code
                            anchors.fill: parent
                            focusPolicy: entry.isTitle ? Qt.NoFocus : Qt.StrongFocus
                            Accessible.role: Accessible.Button
                            Accessible.name: entry.label
                            Keys.onReturnPressed: clicked()
                            Keys.onEnterPressed: clicked()
                            onClicked: { paletteModel.choose(entry.code); body._close() }
                            background: Item {}
                            contentItem: Column {
                                spacing: 5
                                Rectangle {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    width: 42; height: 42; radius: 12
                                    color: entry.chosen ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.10) : Theme.fieldFill
                                    border.width: tile.visualFocus ? 1.5 : 0
                                    border.color: Theme.primary
                                    Icon {
                                        anchors.centerIn: parent
                                        width: 19; height: 19
                                        name: entry.glyph
                                        color: entry.chosen ? Theme.primary : "#8C000000"
                                    }
                                }
                                StyledText {
                                    id: cellLabel
                                    width: 58
                                    horizontalAlignment: Text.AlignHCenter
                                    elide: Text.ElideRight
                                    text: entry.label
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
