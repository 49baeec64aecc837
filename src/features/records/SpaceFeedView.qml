import QtQuick
import QtQuick.Controls
import Quarn

// The space feed in space mode: the group chips on top, then one member card per feed record,
// paged sideways. Which member a page selects, and when, is the body model's.
Column {
    id: view
    // The feed's records (a model with a "record" role) and how many there are.
    property var feed: null
    property int count: 0
    property bool loading: false
    property Component groupChips: null
    property var scrollPositions: ({})
    readonly property alias pager: pager
    // A page the user turned to.
    signal pageTurned(int index)
    signal goalTapped(var record)

    objectName: "spaceFeedView"

    Loader {
        width: view.width
        sourceComponent: view.groupChips
        visible: item !== null
    }

    Item {
        width: view.width
        height: view.height - y
        Spinner {
            objectName: "feedSpinner"
            anchors.centerIn: parent
            width: 24
            height: 24
            visible: running
            running: view.count === 0 && view.loading
        }
        // Built only while it shows: a feed with records never lays out its texts.
        Loader {
            anchors.fill: parent
            active: view.count === 0 && !view.loading
            sourceComponent: Component {
                FeedPrompt {
                    title: L10n.t("No one has posted in this space yet", "这个空间还没人记录")
                    subtitle: L10n.t("Try another group, or look through the members below", "换个分组看看，或在底部成员里找找")
                }
            }
        }
        RecordPager {
            id: pager
            objectName: "feedPager"
            anchors.fill: parent
            visible: view.count > 0
            model: view.feed
            scrollPositions: view.scrollPositions
            onPageMoved: (index) => view.pageTurned(index)
            delegate: MemberCard {
                required record
                width: pager.width
                height: pager.height
                positions: view.scrollPositions
                onGoalTapped: view.goalTapped(record)
            }
        }
    }
}
