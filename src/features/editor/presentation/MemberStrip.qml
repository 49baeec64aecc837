pragma ComponentBehavior: Bound
import QtQuick
import Quarn

// The member strip: one avatar per member in the feed, the selected one ringed, fresh activity
// glowing, a dot for a record of today; a tap shows that member.
Rectangle {
    id: strip
    implicitHeight: 48
    height: 48
    color: "white"

    readonly property MemberStripModel viewModel: MemberStripModel { id: members }

    Rectangle { width: parent.width; height: 0.5; color: "#14000000" }

    StyledText {
        objectName: "stripEmpty"
        anchors.centerIn: parent
        visible: members.emptyText.length > 0
        text: members.emptyText
        color: Theme.textTertiary
    }

    ListView {
        id: row
        objectName: "memberRow"
        anchors { fill: parent; leftMargin: 16; rightMargin: 16 }
        orientation: ListView.Horizontal
        spacing: 12
        clip: false
        boundsBehavior: Flickable.DragAndOvershootBounds
        model: members
        delegate: MemberItem {}
    }

    component MemberItem: Item {
        id: member
        required property int index
        required property string authorId
        required property string authorName
        required property string authorAvatar
        required property bool selected
        required property bool glowing
        required property bool today
        width: 32
        height: row.height
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: authorName
        Accessible.selectable: true
        Accessible.selected: member.selected
        KeyActivation.onActivated: members.tap(index)

        // Glow: stacked translucent discs in the primary colour.
        Repeater {
            model: 5
            Rectangle {
                required property int index
                anchors.centerIn: avatar
                width: 32 + 3 + index * 3; height: width; radius: width / 2
                color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.55 * 0.22)
                opacity: member.glowing ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 500 } }
            }
        }
        // Ring while selected.
        Rectangle {
            objectName: "memberRing"
            anchors.centerIn: avatar
            width: 38; height: 38; radius: 19
            color: "transparent"
            border.width: 2
            border.color: Theme.primary
            opacity: member.selected ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 500 } }
        }
        Rectangle {
            anchors.centerIn: avatar
            visible: member.activeFocus
            width: 42; height: 42; radius: 21
            color: "transparent"
            border.width: 1
            border.color: Theme.primary
        }
        AuthorAvatar {
            id: avatar
            anchors.centerIn: parent
            size: 32
            round: true
            userId: member.authorId
            authorName: member.authorName
            authorAvatar: member.authorAvatar.length > 0 ? member.authorAvatar : null
        }
        Rectangle {
            objectName: "todayDot"
            visible: member.today
            x: avatar.x + avatar.width - 8; y: avatar.y - 1.5
            width: 12; height: 12; radius: 6
            color: "white"
            Rectangle { anchors.centerIn: parent; width: 9; height: 9; radius: 4.5; color: Theme.primary }
        }
        MouseArea {
            anchors.fill: avatar
            onClicked: members.tap(member.index)
        }
    }
}
