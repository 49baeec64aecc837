import QtQuick
import QtTest
import Quarn

// The list holders reach QML as singletons with their display properties and list models.
TestCase {
    name: "ListHolders"

    function test_singletons() {
        compare(VirtualController.hasCurrent, false)
        compare(VirtualController.spaces.rowCount(), 0)
        compare(WatchController.isTeamType, false)
        compare(WatchController.members.rowCount(), 0)
        WatchController.selectUser("u5")
        compare(WatchController.selectedUserId, "u5")
        compare(SpaceFeedController.count, 0)
        compare(SpaceFeedController.items.rowCount(), 0)
        compare(MyRecordsController.loaded, false)
        compare(MyRecordsController.records.rowCount(), 0)
        compare(TodayController.selectedId, "")
        compare(ActivityPulseController.isGlowing("u5"), false)
        compare(ActivityPulseController.glowingUserIds.length, 0)
    }
}
