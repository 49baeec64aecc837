import QtQuick
import Quarn

// The finished sheet: how long the user focused, and a takeaway record linked to the matter.
FocusSheetFrame {
    id: done
    objectName: "focusFinishedSheet"

    FocusSessionModel { id: session }
    Component.onCompleted: { session.takeElapsed(); later.forceActiveFocus() }

    StyledText {
        objectName: "finishedTitle"
        text: session.finishedTitle
        textStyle: Theme.headlineSmall
    }
    StyledText {
        topPadding: 4
        width: parent.width
        wrapMode: Text.Wrap
        text: L10n.t("What did you do? Jot a note to leave in the space", "这段时间做了什么,记一笔留在空间里")
        textStyle: ({ size: 13, weight: 400, color: "#8C000000" })
    }
    Item { width: 1; height: 18 }
    Row {
        width: parent.width
        spacing: 10
        FocusTextButton {
            id: later
            objectName: "finishedNotNow"
            kind: "grey"
            width: (parent.width - 10) / 2
            text: L10n.t("Not now", "先不记")
            onClicked: { session.notNow(); done.close(undefined) }
        }
        FocusTextButton {
            objectName: "finishedLog"
            width: (parent.width - 10) / 2
            text: L10n.t("Log a takeaway", "记一笔收获")
            onClicked: { session.logTakeaway(); done.close(undefined) }
        }
    }
}
