import QtQuick
import QtQuick.Controls
import Quarn

// The shared-matter bar of a joinable record: who takes part, the latest contribution, and one
// pill to join, contribute or vote. Nothing at all for a record that starts no open matter.
Item {
    id: bar
    property RecordViewModel presenter
    objectName: "matterCardBar"
    readonly property alias model: barModel
    visible: barModel.shown
    implicitWidth: 300
    implicitHeight: visible ? content.height + 10 : 0
    height: implicitHeight

    MatterCardBarModel {
        id: barModel
        record: bar.presenter ? bar.presenter.record : undefined
        onOpenMatterRequested: sheetOpener.showMatterSheet(bar, barModel.matter)
    }
    MatterSheetOpener { id: sheetOpener }

    // Built only while the bar shows: most records start no matter.
    Loader {
        id: content
        width: parent.width
        active: barModel.shown
        sourceComponent: Column {
            Item {
                width: parent.width
                height: Math.max(countTap.height, pill.height)
                AbstractButton {
                    id: countTap
                    objectName: "matterCount"
                    anchors.verticalCenter: parent.verticalCenter
                    x: -2
                    // The icon, the gap and the whole text (not the text's own width, which this
                    // width limits) with the padding: the whole text is the target.
                    width: Math.min(14 + 5 + countText.implicitWidth + 4, parent.width - pill.width - 8)
                    height: countRow.implicitHeight + 12
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: countText.text
                    onClicked: barModel.openMatter()
                    KeyActivation.onActivated: barModel.openMatter()
                    background: FocusOutline { radius: 6; shown: countTap.visualFocus }
                    contentItem: Item {
                        Row {
                            id: countRow
                            x: 2
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 5
                            Icon { name: "users"; width: 14; height: 14; color: "#59000000"; anchors.verticalCenter: parent.verticalCenter }
                            StyledText {
                                id: countText
                                objectName: "matterCountText"
                                width: Math.min(implicitWidth, countTap.width - 23)
                                elide: Text.ElideRight
                                text: barModel.countText
                                textStyle: ({ size: 12, weight: 500, color: "#8C000000" })
                            }
                        }
                    }
                }
                AbstractButton {
                    id: pill
                    objectName: "matterPill"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: pillText.implicitWidth + 24
                    height: 26
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: pillText.text
                    onClicked: barModel.tapPill()
                    KeyActivation.onActivated: barModel.tapPill()
                    background: FocusOutline {
                        shown: pill.visualFocus
                        radius: height / 2
                        color: pill.down ? "#EDEBE5" : "#F8F7F3"
                    }
                    contentItem: StyledText {
                        id: pillText
                        objectName: "matterPillText"
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        opacity: barModel.busy ? 0.5 : 1
                        text: barModel.pillText
                        textStyle: ({ size: 12, weight: 600, color: "#E6000000" })
                    }
                }
            }
            AbstractButton {
                id: lastTap
                objectName: "matterLast"
                visible: barModel.lastText !== ""
                x: 17
                width: parent.width - 17
                height: visible ? lastText.implicitHeight + 12 : 0
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: lastText.text
                onClicked: barModel.openMatter()
                KeyActivation.onActivated: barModel.openMatter()
                background: FocusOutline { radius: 6; shown: lastTap.visualFocus }
                contentItem: StyledText {
                    id: lastText
                    objectName: "matterLastText"
                    leftPadding: 2
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    text: barModel.lastText
                    textStyle: ({ size: 12, weight: 400, color: "#59000000" })
                }
            }
        }
    }
}
