import QtQuick
import Quarn

// One page of the own wall: the record's time, then the record body.
RecordPage {
    id: page
    property var record
    readonly property RecordViewModel presenter: recordModel
    signal goalTapped()

    objectName: "personalPage"
    scrollKey: "wall_" + recordModel.recordId

    RecordViewModel { id: recordModel; record: page.record }

    StyledText {
        visible: recordModel.hasTime
        text: recordModel.whenText
        textStyle: Theme.bodySmall
    }
    Item { width: 1; height: recordModel.hasTime ? 10 : 0 }
    RecordBody {
        width: parent.width
        presenter: recordModel
        textSize: 15
        textLineHeight: 1.6
        onGoalTapped: page.goalTapped()
    }
}
