import QtQuick
import QtQuick.Controls
import Quarn

// The bell of the main page's title bar: pale with no notices, darker with some, and a violet
// dot while any is unread. A tap opens the notices sheet.
AppButton {
    id: bell
    objectName: "partnerBell"
    readonly property PartnerNoticesModel notices: PartnerNoticesModel {}
    readonly property bool hasDot: bell.notices.unread > 0
    implicitWidth: 32
    implicitHeight: 32
    activeFocusOnTab: true
    hoverEnabled: true
    Accessible.name: bell.notices.unread > 0 ? L10n.t("Partner updates, %1 unread", "伙伴动态,%1 条未读").arg(bell.notices.unread)
                                        : L10n.t("Partner updates", "伙伴动态")

    function _showSheet() {
        return SharedViews.showAppSheet(bell, sheetComponent)
    }

    background: FocusOutline {
        shown: bell.visualFocus
        ringWidth: 2
        radius: 8
        color: bell.hovered ? "#0D000000" : "transparent"
    }
    contentItem: Item {
        Icon {
            objectName: "bellIcon"
            anchors.centerIn: parent
            width: 21
            height: 21
            name: "bell"
            color: bell.notices.count === 0 ? "#59000000" : "#8C000000"
        }
        Rectangle {
            objectName: "bellDot"
            visible: bell.hasDot
            width: 7
            height: 7
            radius: 3.5
            color: "#5856D6"
            x: parent.width - 5 - width
            y: 5
        }
    }
    onClicked: _showSheet()

    Component {
        id: sheetComponent
        PartnerNoticesSheet { notices: bell.notices }
    }
}
