import QtQuick
import Quarn

// The note under a record with nothing in it.
Row {
    objectName: "emptyRecord"
    topPadding: 12
    spacing: 6
    Icon { name: "empty"; width: 14; height: 14; color: "#59000000"; anchors.verticalCenter: parent.verticalCenter }
    StyledText {
        text: L10n.t("Nothing posted in this space yet", "还没有在这个空间记录")
        textStyle: ({ size: 13, weight: 400, color: "#59000000" })
    }
}
