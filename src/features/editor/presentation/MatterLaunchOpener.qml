import QtQuick
import QtQuick.Controls
import Quarn

// A plain launch sheet until the real one lands: the matter kinds, each starting the draft's
// shared matter through PublishController.setJoinable, and "None" ending it.
Item {
    id: opener
    visible: false

    function showMatterLaunchSheet(view) {
        return SharedViews.showAppSheet(view, launchSheet)
    }

    Component {
        id: launchSheet
        Column {
            id: col
            property var sheet: null
            width: parent ? parent.width : 0
            bottomPadding: 8
            Keys.onEscapePressed: if (sheet) sheet.close()
            Component.onCompleted: forceActiveFocus()
            StyledText {
                x: 20
                height: 40
                verticalAlignment: Text.AlignVCenter
                text: L10n.t("Start a shared matter", "发起一起做")
                textStyle: Theme.headlineSmall
            }
            Repeater {
                model: [
                    { kind: 0, on: true, en: "Get it done together", zh: "一起完成" },
                    { kind: 1, on: true, en: "Keep it up together", zh: "一起坚持" },
                    { kind: 2, on: true, en: "Decide together", zh: "一起定" },
                    { kind: 0, on: false, en: "Don't start one", zh: "不发起" }
                ]
                delegate: ItemDelegate {
                    required property var modelData
                    width: col.width
                    height: 44
                    focusPolicy: Qt.StrongFocus
                    text: L10n.t(modelData.en, modelData.zh)
                    onClicked: {
                        PublishController.setJoinable(modelData.on, modelData.kind)
                        if (col.sheet) col.sheet.done(modelData.on)
                    }
                }
            }
        }
    }
}
