import QtQuick
import QtQuick.Controls
import Quarn

// The matter launch sheet: showMatterLaunchSheet(view) opens it over the view; a chip switches
// the draft's shared matter on with that kind, "Don't start" switches it off.
Item {
    id: opener
    visible: false

    function showMatterLaunchSheet(view) {
        return SharedViews.showAppSheet(view, launchBody)
    }

    Component {
        id: launchBody
        Item {
            id: body
            objectName: "matterLaunchBody"
            property AppSheet sheet: null
            implicitHeight: column.implicitHeight + 28
            readonly property MatterLaunchModel viewModel: MatterLaunchModel { id: chips }

            function pick(code) {
                chips.choose(code)
                if (body.sheet) body.sheet.done(code)
            }

            Column {
                id: column
                x: 20
                y: 8
                width: parent.width - 40
                StyledText {
                    width: parent.width
                    text: L10n.t("Start a matter", "发起一件事")
                    textStyle: ({ size: 17, weight: 600, color: "#E6000000" })
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Item { width: 1; height: 4 }
                StyledText {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: L10n.t("Once this record is posted, people in the space can join and work on it together",
                                 "这条记录发出去后,空间里的人可以加入一起做")
                    textStyle: ({ size: 13, weight: 400, color: "#59000000" })
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Item { width: 1; height: 14 }
                Flow {
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: chips
                        delegate: AbstractButton {
                            id: chip
                            required property int code
                            required property string label
                            required property bool chosen
                            objectName: "launchChip_" + code
                            width: chipText.implicitWidth + 28
                            height: 32
                            focusPolicy: Qt.StrongFocus
                            Accessible.role: Accessible.Button
                            Accessible.name: label
                            Accessible.checked: chosen
                            onClicked: body.pick(code)
                            KeyActivation.onActivated: body.pick(code)
                            background: FocusOutline {
                                shown: chip.visualFocus
                                radius: height / 2
                                color: chip.chosen ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.10) : "#F8F7F3"
                            }
                            contentItem: StyledText {
                                id: chipText
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                text: chip.label
                                textStyle: chip.chosen ? ({ size: 13, weight: 600, color: Theme.primary })
                                                       : ({ size: 13, weight: 400, color: "#8C000000" })
                            }
                        }
                    }
                }
            }
        }
    }
}
