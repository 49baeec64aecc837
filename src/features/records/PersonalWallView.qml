pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quarn

// The own wall in personal mode: one page per record, and the AI-footprint filter in the top
// right corner. What a turn or the filter loads is the body model's.
Item {
    id: view
    // The wall's records (a model with a "record" role) and how many there are.
    property var records: null
    property int count: 0
    property bool loading: false
    property bool loaded: false
    property bool pocketOnly: false
    property var scrollPositions: ({})
    readonly property alias pager: pager
    // A page the user turned to, and a tap on the filter.
    signal pageTurned(int index)
    signal filterTapped()
    signal goalTapped(var record)

    objectName: "personalWallView"

    Spinner {
        objectName: "wallSpinner"
        anchors.centerIn: parent
        width: 24
        height: 24
        visible: running
        running: view.count === 0 && (view.loading || !view.loaded)
    }
    FeedPrompt {
        anchors.fill: parent
        visible: view.count === 0 && !view.loading && view.loaded
        title: L10n.t("No records yet", "还没有记录")
        subtitle: L10n.t("Tap + in the top right to jot down this moment", "点右上角 + 记一条，写下此刻")
    }
    RecordPager {
        id: pager
        objectName: "wallPager"
        anchors.fill: parent
        visible: view.count > 0
        model: view.records
        scrollPositions: view.scrollPositions
        onPageMoved: (index) => view.pageTurned(index)
        delegate: PersonalPage {
            required record
            width: pager.width
            height: pager.height
            positions: view.scrollPositions
            onGoalTapped: view.goalTapped(record)
        }
    }

    Item {
        id: filter
        objectName: "footprintFilter"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: 6 - 6
        anchors.rightMargin: 8 - 6
        width: 16 + 12
        height: 16 + 12
        activeFocusOnTab: true
        KeyActivation.onActivated: view.filterTapped()
        Accessible.role: Accessible.CheckBox
        Accessible.checked: view.pocketOnly
        Accessible.name: L10n.t("Only my AI footprints", "只看我的 AI 足迹")
        FocusOutline { radius: 8; ringWidth: 1 }
        Icon {
            anchors.centerIn: parent
            width: 16
            height: 16
            name: "sparkle"
            color: view.pocketOnly ? Theme.primary : "#59000000"
        }
        MouseArea {
            id: filterArea
            anchors.fill: parent
            hoverEnabled: true
            onClicked: view.filterTapped()
        }
        ToolTip.visible: filterArea.containsMouse || filter.activeFocus
        ToolTip.delay: 400
        ToolTip.text: L10n.t("Only my AI footprints", "只看我的 AI 足迹")
    }
}
