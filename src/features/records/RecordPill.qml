import QtQuick
import Quarn

// The shared look of the record pills: icon, 5 px, one line of small text; no space when empty,
// and nothing built (most records show no pill).
Item {
    id: pill
    property string icon
    property string text
    property bool tappable: false
    signal tapped()

    // Sized by its text, not by `visible`: that also reads the ancestors, so a pill laid out
    // while its page was hidden would keep no height and draw over what follows it.
    visible: text !== ""
    readonly property Item _body: body.item as Item
    implicitWidth: _body ? Math.min(_body.implicitWidth, parent ? parent.width : _body.implicitWidth) : 0
    implicitHeight: _body ? _body.implicitHeight + 10 : 0
    width: implicitWidth
    height: implicitHeight

    Loader {
        id: body
        width: pill.width
        active: pill.text !== ""
        sourceComponent: Rectangle {
            objectName: pill.objectName + "Body"
            implicitWidth: row.implicitWidth + 20
            implicitHeight: 24
            radius: height / 2
            color: "#F8F7F3"
            activeFocusOnTab: pill.tappable
            border.width: activeFocus ? 1 : 0
            border.color: Theme.primary
            KeyActivation.onActivated: pill.tapped()
            Accessible.role: pill.tappable ? Accessible.Button : Accessible.StaticText
            Accessible.name: pill.text

            Row {
                id: row
                x: 10
                anchors.verticalCenter: parent.verticalCenter
                spacing: 5
                Icon { name: pill.icon; width: 14; height: 14; color: "#59000000"; anchors.verticalCenter: parent.verticalCenter }
                StyledText {
                    // Elided to the width the pill's parent leaves (padding, icon and spacing: 39 px).
                    width: Math.min(implicitWidth, pill.parent ? pill.parent.width - 39 : implicitWidth)
                    anchors.verticalCenter: parent.verticalCenter
                    text: pill.text
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    textStyle: ({ size: 12, weight: 400, color: "#8C000000" })
                }
            }
            MouseArea {
                anchors.fill: parent
                enabled: pill.tappable
                cursorShape: pill.tappable ? Qt.PointingHandCursor : Qt.ArrowCursor
                onClicked: pill.tapped()
            }
        }
    }
}
