pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import Quarn

// The six accent dots; the current theme's dot carries a white check.
Row {
    id: block
    property int current: 0
    property string accessibleName: ""
    signal chosen(int index)
    // Each dot has 10 px on its left, the first one too.
    spacing: 10
    leftPadding: 10
    readonly property var colors: ["#5856D6", "#3578CC", "#1C9C8B", "#D8674F", "#D9789B", "#C8921F"]
    readonly property var names: [L10n.t("Purple", "紫"), L10n.t("Blue", "蓝"), L10n.t("Green", "绿"),
                                  L10n.t("Red", "红"), L10n.t("Pink", "粉"), L10n.t("Yellow", "黄")]

    Repeater {
        model: block.colors.length
        delegate: AbstractButton {
            id: dot
            required property int index
            objectName: "themeDot" + index
            width: 22
            height: 22
            activeFocusOnTab: true
            hoverEnabled: true
            checkable: false
            Accessible.role: Accessible.RadioButton
            Accessible.name: block.accessibleName + " " + block.names[index]
            Accessible.checked: block.current === index
            KeyActivation.onActivated: block.chosen(index)
            onClicked: block.chosen(index)
            background: Rectangle {
                radius: 11
                color: block.colors[dot.index]
                border.color: "#59000000"
                border.width: dot.visualFocus ? 2 : 0
            }
            contentItem: Item {
                Shape {
                    objectName: "check"
                    visible: block.current === dot.index
                    anchors.centerIn: parent
                    width: 14; height: 14
                    ShapePath {
                        strokeColor: "white"
                        strokeWidth: 2
                        fillColor: "transparent"
                        capStyle: ShapePath.RoundCap
                        joinStyle: ShapePath.RoundJoin
                        startX: 2.5; startY: 7.5
                        PathLine { x: 5.8; y: 10.8 }
                        PathLine { x: 11.5; y: 3.8 }
                    }
                }
            }
        }
    }
}
