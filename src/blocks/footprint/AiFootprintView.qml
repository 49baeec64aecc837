pragma ComponentBehavior: Bound
import QtQuick
import Quarn

// The read-only body of an AI footprint card: the summary line, one block per project, and the
// total line. Takes no space when the card holds no sessions.
Column {
    id: view
    property var record
    readonly property alias model: footprint

    visible: footprint.shown
    height: footprint.shown ? implicitHeight : 0
    spacing: 8

    readonly property AiFootprintModel viewModel: AiFootprintModel {
        id: footprint
        record: view.record
    }

    Row {
        spacing: 6
        Icon { name: "sparkle"; width: 14; height: 14; color: "#8C000000"; anchors.verticalCenter: parent.verticalCenter }
        StyledText {
            objectName: "footprintHeader"
            text: footprint.header
            textStyle: Theme.bodySmall
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    Repeater {
        model: footprint
        delegate: Column {
            id: session
            required property string project
            required property string duration
            required property var lines
            required property bool commitLines
            required property string filesLine
            width: view.width
            spacing: 3
            Row {
                spacing: 6
                StyledText {
                    visible: session.project !== ""
                    width: Math.min(implicitWidth, view.width - 80)
                    elide: Text.ElideRight
                    text: session.project
                    textStyle: ({ size: 14, weight: 600, color: Theme.primary })
                }
                StyledText { text: session.duration; textStyle: Theme.bodySmall }
            }
            Repeater {
                model: session.lines
                delegate: StyledText {
                    required property string modelData
                    width: view.width
                    text: modelData
                    wrapMode: Text.WrapAnywhere
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    textStyle: ({ size: 13, weight: 400, color: session.commitLines ? "#D9000000" : "#73000000" })
                }
            }
            StyledText {
                visible: session.filesLine !== ""
                width: view.width
                text: session.filesLine
                wrapMode: Text.WrapAnywhere
                maximumLineCount: 2
                elide: Text.ElideRight
                textStyle: Theme.bodySmall
            }
        }
    }

    StyledText {
        visible: footprint.footer !== ""
        width: view.width
        wrapMode: Text.Wrap
        text: footprint.footer
        textStyle: ({ size: 11, weight: 400, color: "#73000000" })
    }
}
