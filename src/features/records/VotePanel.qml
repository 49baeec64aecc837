pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quarn

// The vote of a vote record: each option with its share and bar, the viewer's own choice and the
// winners; a tap on an open vote's option casts it. The walls give the record (`presenter`), the
// matter sheet only the ids. Nothing at all while there are no options.
Column {
    id: panel
    property RecordViewModel presenter
    property string contentId: presenter ? presenter.recordId : ""
    property string teamId: presenter ? presenter.teamId : ""
    readonly property alias model: votes
    objectName: votes.viewKey
    spacing: 0
    topPadding: votes.hasOptions ? 8 : 0
    height: votes.hasOptions ? implicitHeight : 0

    VotePanelModel {
        id: votes
        record: panel.presenter ? panel.presenter.record : undefined
        contentId: panel.contentId
        teamId: panel.teamId
    }

    Repeater {
        model: votes.rows
        delegate: AbstractButton {
            id: row
            required property int index
            required property string key
            required property string label
            required property bool mine
            required property bool winner
            required property string percentText
            required property real share
            objectName: "voteRow_" + key
            width: panel.width
            height: 38
            focusPolicy: Qt.StrongFocus
            hoverEnabled: !votes.closed
            Accessible.role: Accessible.Button
            Accessible.name: label + (winner ? " " + L10n.t("Winner", "胜出") : "") + (percentText !== "" ? " " + percentText : "")
            Accessible.checked: mine
            onClicked: votes.vote(key)
            KeyActivation.onActivated: votes.vote(key)
            background: FocusOutline {
                shown: row.visualFocus
                radius: 6
                color: row.hovered && !votes.closed ? "#06000000" : "transparent"
            }
            contentItem: Item {
                Row {
                    id: line
                    x: 2
                    y: 7
                    width: parent.width - 4
                    spacing: 6
                    Rectangle {
                        id: mark
                        visible: row.mine
                        width: 14; height: 14; radius: 7
                        anchors.verticalCenter: parent.verticalCenter
                        color: Theme.primary
                        Icon { anchors.centerIn: parent; width: 10; height: 10; name: "check"; color: "white" }
                    }
                    StyledText {
                        objectName: "voteLabel"
                        width: line.width - (mark.visible ? mark.width + line.spacing : 0)
                               - (tag.visible ? tag.implicitWidth + line.spacing : 0)
                               - (pct.visible ? pct.implicitWidth + line.spacing : 0)
                        anchors.verticalCenter: parent.verticalCenter
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        text: row.label
                        textStyle: ({ size: 14, weight: row.mine || row.winner ? 600 : 400, color: "#E6000000" })
                    }
                    StyledText {
                        id: tag
                        objectName: "voteWinner"
                        visible: row.winner
                        anchors.verticalCenter: parent.verticalCenter
                        text: L10n.t("Winner", "胜出")
                        textStyle: ({ size: 12, weight: 600, color: Theme.primary })
                    }
                    StyledText {
                        id: pct
                        objectName: "votePercent"
                        visible: row.percentText !== ""
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.percentText
                        textStyle: ({ size: 12, weight: row.mine ? 600 : 400, color: "#8C000000" })
                    }
                }
                Rectangle {
                    x: 2
                    y: 30
                    width: parent.width - 4
                    height: 3
                    radius: 1.5
                    color: "#0D000000"
                    Rectangle {
                        objectName: "voteBar"
                        width: parent.width * Math.max(0, Math.min(1, row.share))
                        height: parent.height
                        radius: parent.radius
                        color: row.winner ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.45)
                             : row.mine ? "#59000000" : "#14000000"
                    }
                }
            }
        }
    }

    Item {
        visible: votes.hasOptions
        width: panel.width
        height: visible ? 26 : 0
        StyledText {
            objectName: "voteParticipated"
            x: 2
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width / 2
            elide: Text.ElideRight
            text: votes.participatedText
            textStyle: ({ size: 12, weight: 400, color: "#59000000" })
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        StyledText {
            objectName: "voteFooter"
            anchors.right: parent.right
            anchors.rightMargin: 2
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, parent.width / 2)
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignRight
            text: votes.footerText
            textStyle: votes.footerClosed ? ({ size: 12, weight: 500, color: "#8C000000" })
                                          : ({ size: 12, weight: 400, color: "#59000000" })
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
