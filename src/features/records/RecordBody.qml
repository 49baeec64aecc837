import QtQuick
import Quarn

// The record body shared by both walls: goal pill, matter bar, privacy pill, card, text, vote,
// media, actions, and the empty note. A step with nothing to show takes no space.
Column {
    id: body
    property RecordViewModel presenter
    property int textSize: 14
    property real textLineHeight: 1.5
    signal goalTapped()

    readonly property var steps: presenter ? presenter.steps : []

    // The goal period sheet (a stand-in until the goal sheet lands): the author's records in the space.
    function _showGoalPeriod() {
        goalTapped()
        if (!presenter) return null
        return goalSheet.showGoalPeriodSheet(body, presenter.goalStart, presenter.recordId, presenter.teamId,
                                             presenter.goalEnd, presenter.authorId)
    }
    GoalPeriodOpener { id: goalSheet }

    GoalChip {
        presenter: body.presenter
        tappable: true
        onTapped: body._showGoalPeriod()
    }
    MatterCardBar {
        width: body.width
        presenter: body.presenter
    }
    PrivacyChip {
        presenter: body.presenter
    }

    // The card.
    Loader {
        id: card
        width: body.width
        active: body.presenter !== null && body.presenter.cardView !== "none"
        visible: active
        height: active && item ? (item as Item).implicitHeight : 0
        sourceComponent: !body.presenter ? null
                       : body.presenter.cardView === "footprint" ? footprintCard
                       : body.presenter.cardView === "link" ? linkCard
                       : body.presenter.cardView === "fields" ? fieldsCard
                       : summaryCard
    }
    Component {
        id: footprintCard
        Item {
            objectName: "footprintCard"
            // 10 px below a card that shows sessions; nothing at all for one without.
            implicitHeight: footprint.model.shown ? footprint.height + 10 : 0
            AiFootprintView { id: footprint; width: parent.width; record: body.presenter.record }
        }
    }
    Component {
        id: summaryCard
        CardSummaryChip { presenter: body.presenter }
    }
    Component {
        id: linkCard
        Item {
            objectName: "linkRow"
            implicitHeight: 36
            Rectangle {
                width: parent.width
                height: 30
                radius: 10
                color: linkArea.containsMouse || parent.activeFocus ? "#ECECFB" : "#F8F7F3"
            }
            activeFocusOnTab: true
            KeyActivation.onActivated: body.presenter.openLink()
            Accessible.role: Accessible.Link
            Accessible.name: body.presenter.linkText
            Row {
                x: 10
                y: 7
                width: parent.width - 20
                spacing: 6
                Icon { name: "link"; width: 16; height: 16; color: "#5856D6" }
                StyledText {
                    objectName: "linkText"
                    width: parent.width - 22
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    text: body.presenter.linkText
                    textStyle: ({ size: 14, weight: 500, color: "#5856D6" })
                }
            }
            MouseArea {
                id: linkArea
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: body.presenter.openLink()
            }
        }
    }
    Component {
        id: fieldsCard
        Column {
            spacing: 6
            bottomPadding: 10
            Row {
                spacing: 5
                Icon { name: body.presenter.cardIcon; width: 14; height: 14; color: "#8C000000"; anchors.verticalCenter: parent.verticalCenter }
                StyledText { text: body.presenter.cardLabel; textStyle: Theme.bodySmall }
            }
            CardFieldsView {
                width: parent.width
                record: body.presenter.record
                toggleable: body.presenter.isOwn
                onToggled: (key, index, done) => body.presenter.toggleCheckItem(key, index, done)
            }
        }
    }

    // A read-only TextEdit rather than a Text: its emoji are drawn in the colour emoji font, which
    // takes a text document (EmojiColour), and it also sets the line height there.
    TextEdit {
        id: recordText
        objectName: "recordText"
        width: body.width
        visible: body.steps.indexOf("text") >= 0
        text: body.presenter ? body.presenter.text : ""
        textFormat: TextEdit.PlainText
        wrapMode: TextEdit.Wrap
        readOnly: true
        selectByMouse: false
        activeFocusOnPress: false
        font.family: Theme.fontFamily
        font.pixelSize: body.textSize
        font.weight: 400
        color: "#E6000000"
        renderType: Text.NativeRendering
        EmojiColour { document: recordText.textDocument; lineHeight: body.textLineHeight }
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        // A record of a card alone (an AI footprint) has no text row for a screen reader.
        Accessible.ignored: text === ""
    }

    // The vote, built only for a vote record; the panel starts afresh for another record id.
    Loader {
        width: body.width
        active: body.steps.indexOf("vote") >= 0
        visible: active
        height: active && item ? (item as Item).height : 0
        sourceComponent: VotePanel {
            width: body.width
            presenter: body.presenter
        }
    }

    // The media, 14 px below what precedes it.
    Item {
        width: body.width
        visible: body.steps.indexOf("media") >= 0
        height: visible ? media.height + 14 : 0
        Loader {
            id: media
            y: 14
            width: parent.width
            height: item ? (item as Item).implicitHeight : 0
            sourceComponent: !body.presenter ? null
                           : body.presenter.mediaKind === "grid" ? gridMedia
                           : body.presenter.mediaKind === "none" ? null
                           : chipMedia
        }
    }
    Component {
        id: gridMedia
        AdaptiveImages { addresses: body.presenter.mediaUrls }
    }
    Component {
        id: chipMedia
        MediaChip { height: 56; video: body.presenter.mediaKind === "video" }
    }

    RecordActions {
        width: body.width
        presenter: body.presenter
    }

    EmptyRecord {
        visible: body.steps.indexOf("empty") >= 0
        height: visible ? implicitHeight : 0
    }
}
