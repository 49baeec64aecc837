pragma ComponentBehavior: Bound
import QtQuick
import Quarn

// Five mood dots of diameter `size`, dark up to the value, then the mood word for 1..5.
Row {
    id: moodScale
    property int value: 0
    property real size: 9
    property bool tappable: false
    signal tapped(int index)

    readonly property var words: [L10n.t("Terrible", "很糟"), L10n.t("Poor", "不佳"), L10n.t("Okay", "一般"),
                                  L10n.t("Good", "还不错"), L10n.t("Great", "很好")]
    readonly property string word: words[value - 1] || ""
    spacing: 8
    Accessible.role: Accessible.StaticText
    Accessible.name: word

    Row {
        anchors.verticalCenter: parent.verticalCenter
        spacing: moodScale.size * 0.4
        Repeater {
            model: 5
            delegate: Rectangle {
                id: dot
                required property int index
                width: moodScale.size
                height: moodScale.size
                radius: moodScale.size / 2
                color: index + 1 <= moodScale.value ? "#8C000000" : "#14000000"
                // A tappable dot is a button named by its mood for a screen reader.
                Accessible.role: moodScale.tappable ? Accessible.Button : Accessible.NoRole
                Accessible.name: moodScale.tappable ? moodScale.words[index] : ""
                // Reached by Tab and taken by Return, Enter or Space as by a tap.
                activeFocusOnTab: moodScale.tappable
                KeyActivation.onActivated: moodScale.tapped(dot.index + 1)
                FocusOutline { objectName: "moodFocusRing"; anchors.margins: -4; radius: width / 2; shown: dot.activeFocus }
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -4
                    enabled: moodScale.tappable
                    onClicked: moodScale.tapped(dot.index + 1)
                }
            }
        }
    }
    StyledText {
        anchors.verticalCenter: parent.verticalCenter
        visible: moodScale.word !== ""
        text: moodScale.word
        textStyle: ({ size: 13, weight: 500, color: "#8C000000" })
    }
}
