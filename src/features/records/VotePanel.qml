import QtQuick
import Quarn

// Stand-in for the vote panel: the options with the record's counts, read-only.
Column {
    id: panel
    property RecordViewModel presenter
    objectName: "votePanel"
    spacing: 6
    topPadding: 8
    Repeater {
        model: panel.presenter ? panel.presenter.voteOptions : []
        delegate: Rectangle {
            required property var modelData
            width: panel.width
            height: 32
            radius: 8
            color: modelData.mine ? "#ECECFB" : "#F8F7F3"
            StyledText {
                x: 12
                width: parent.width - 60
                anchors.verticalCenter: parent.verticalCenter
                elide: Text.ElideRight
                text: modelData.label
                textStyle: Theme.bodyMedium
            }
            StyledText {
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: modelData.count
                textStyle: Theme.bodySmall
            }
        }
    }
}
