import QtQuick
import QtTest
import Quarn
import QuarnTest

// The list holders reach QML as the scope's singletons: their display properties and list models
// start empty and follow the holders' state once the service answers.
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

    function test_stateFollowsTheService() {
        TestDriver.answer("GET", "/team/list", '[{"id":"A","name":"Crew"},{"id":"B","name":"Band"}]')
        TestDriver.answer("GET", "/content/today", '[{"id":"t1","user_id":"u1"},{"id":"t2","user_id":"u1"}]')
        TestDriver.answer("GET", "/content/team", '[{"id":"a1","user_id":"u1"},{"id":"a2","user_id":"u2"}]')
        TestDriver.answer("GET", "/content/memos", '[{"id":"m1","user_id":"u1"}]')
        TestDriver.answer("GET", "/user/me", '{"id":"u1","nickname":"One"}')

        VirtualController.refresh()
        tryVerify(function() { return VirtualController.spaces.rowCount() === 2 })
        tryCompare(VirtualController, "hasCurrent", true)
        compare(VirtualController.currentId, "A")
        compare(VirtualController.currentName, "Crew")
        VirtualController.select("B")
        compare(VirtualController.currentName, "Band")

        TodayController.refresh()
        tryCompare(TodayController, "selectedId", "t1")
        compare(TodayController.count, 2)

        SpaceFeedController.reload("A", "", false)
        tryCompare(SpaceFeedController, "count", 2)
        compare(SpaceFeedController.teamId, "A")
        compare(SpaceFeedController.items.rowCount(), 2)

        UserInfoController.refresh()
        tryCompare(UserInfoController, "userId", "u1")
        MyRecordsController.loadWall()
        tryCompare(MyRecordsController, "loaded", true)
        compare(MyRecordsController.count, 1)
        compare(MyRecordsController.records.rowCount(), 1)
    }
}
