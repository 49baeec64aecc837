// The joined spaces and the watched space over the loopback fake service.
#include "core/storage/snapshot_store.h"
#include "features/team/team_api.h"
#include "features/team/team_capability.h"
#include "features/team/virtual_controller.h"
#include "features/team/watch_controller.h"
#include "lists_fixture.h"

#include <QRegularExpression>
#include <QtTest>

using namespace quarn;
using namespace quarn::test;

namespace {

// Builds the body of a space list answer in the given order; the order matters, since the
// controller takes its first entry as current when it has no earlier choice to keep.
Json teams(const QStringList& ids) {
  Json list = Json::array();
  for (const QString& id : ids)
    list.push_back({{"id", id.toStdString()}, {"name", ("Space " + id).toStdString()}});
  return list;
}

QStringList idsOf(const VirtualState& s) {
  QStringList ids;
  for (const VirtualTeamInfoObject& e : s.virtualObjectList) ids << e.id;
  return ids;
}

// Gives a missing current entry a visible text, so a failed comparison shows it apart from an
// entry with an empty id.
QString currentOf(const VirtualState& s) {
  return s.currentVirtualObject ? s.currentVirtualObject->id : QStringLiteral("(none)");
}

// Members, groups and group members of a space: "m:<space>", "g:<space>", "i:<group>" are the
// keys an answer is held under when `held` names them.
void scriptSpaces(FakeService& fake, std::shared_ptr<QSet<QString>> held) {
  // The set is shared and looked up when a request arrives, not when the handler is registered.
  // Keys that are not in it are answered at once.
  auto answer = [held](const QString& key, Json body) {
    return held->contains(key) ? FakeResponse::held(key, FakeResponse::ok(body)) : FakeResponse::ok(body);
  };
  // The first member's id contains the space ("ut1" for "t1"), so member lists of two spaces
  // differ. The second has a nickname, which lets a test see which of the two names is displayed.
  fake.on("GET", kApi + "/team/members", [answer](const FakeRequest& r) {
    const QString team = r.queryValue("team_id");
    return answer("m:" + team, Json::array({{{"id", ("u" + team).toStdString()}, {"name", "Ann"}},
                                            {{"id", "u2"}, {"name", "Bo"}, {"nickname", "Bobo"}}}));
  });
  fake.on("GET", kApi + "/user/groups", [answer](const FakeRequest& r) {
    const QString team = r.queryValue("team_id");
    return answer("g:" + team, Json::array({{{"id", (team + "1").toStdString()}, {"name", "One"}},
                                            {{"id", (team + "2").toStdString()}, {"name", "Two"}}}));
  });
  fake.on("GET", kApi + "/user/groups/members", [answer](const FakeRequest& r) {
    const QString group = r.queryValue("group_id");
    // Group ids are the space id plus "1" or "2", so in each space the second group's members fail
    // to load: "t12" for space "t1".
    if (group.endsWith(u'2')) return FakeResponse::error(500, 500, "server_error");
    return answer("i:" + group, Json::array({{{"user_id", "u2"}}}));
  });
}

}  // namespace

// The first half covers VirtualController, which holds the list of joined spaces and its current
// entry; the second half covers WatchController, which loads members and groups of the space being
// viewed.
class TestSpacesWatch : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void ordering_data() {
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QString>("select");
    QTest::addColumn<QStringList>("second");  // empty: no second fetch
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("current");
    // After the first fetch A is current; selecting B gives B, A, C. The second answer C, B still
    // contains B, so B is moved ahead of C despite the service's order.
    QTest::newRow("current kept first")
        << QStringList{"A", "B", "C"} << "B" << QStringList{"C", "B"} << QStringList{"B", "C"} << "B";
    // B is missing from the second answer, so the service's order stands and its first entry, C,
    // becomes current.
    QTest::newRow("current vanished")
        << QStringList{"A", "B", "C"} << "B" << QStringList{"C", "A"} << QStringList{"C", "A"} << "C";
    // The selected entry moves to the front and the others keep their relative order: A, B, C
    // becomes C, A, B.
    QTest::newRow("select moves to front")
        << QStringList{"A", "B", "C"} << "C" << QStringList() << QStringList{"C", "A", "B"} << "C";
    // An id that is not in the list changes neither the order nor the current entry.
    QTest::newRow("unknown id") << QStringList{"A", "B", "C"} << "X" << QStringList()
                                << QStringList{"A", "B", "C"} << "A";
  }
  void ordering() {
    QFETCH(QStringList, first);
    QFETCH(QString, select);
    QFETCH(QStringList, second);
    QFETCH(QStringList, list);
    QFETCH(QString, current);
    ListsFixture s;
    VirtualController& spaces = virtualProvider(*s.scope);
    s.check(spaces.spaces());
    s.fake.on("GET", kApi + "/team/list",
              [first](const FakeRequest&) { return FakeResponse::ok(teams(first)); });
    await(spaces.fetch());
    QCOMPARE(idsOf(spaces.state()), first);
    spaces.select(select);
    if (!second.isEmpty()) {
      // Registering the same route again replaces the earlier answer, which is how a change on the
      // service is played out.
      s.fake.on("GET", kApi + "/team/list",
                [second](const FakeRequest&) { return FakeResponse::ok(teams(second)); });
      await(spaces.fetch());
    }
    QCOMPARE(idsOf(spaces.state()), list);
    QCOMPARE(currentOf(spaces.state()), current);
    // The model handed to views must show the same order as the state.
    QCOMPARE(column(spaces.spaces(), "spaceId"), list);
    QCOMPARE(spaces.currentId(), current);
  }

  void emptyListClearsTheCurrentEntry() {
    ListsFixture s;
    VirtualController& spaces = virtualProvider(*s.scope);
    s.fake.on("GET", kApi + "/team/list", [](const FakeRequest&) {
      return FakeResponse::ok(teams({"A", "B"}));
    });
    await(spaces.fetch());
    // An empty list is a successful answer and is applied, unlike the error in
    // failureKeepsTheListAndLogs, which leaves the old list in place.
    s.fake.on("GET", kApi + "/team/list", [](const FakeRequest&) { return FakeResponse::ok(Json::array()); });
    await(spaces.fetch());
    QVERIFY(spaces.state().virtualObjectList.isEmpty());
    QVERIFY(!spaces.hasCurrent());
  }

  // With a saved list, the first fetch returns as soon as that list is shown and the service's
  // answer lands later. The saved order A, B makes A current; the answer C, A then becomes A, C,
  // because the current entry is kept in front.
  void savedListFirstThenServer() {
    ListsFixture s;
    await(snapshotStoreProvider(*s.scope).write("teams", teams({"A", "B"})));
    s.fake.on("GET", kApi + "/team/list", [](const FakeRequest&) {
      return FakeResponse::held("list", FakeResponse::ok(teams({"C", "A"})));
    });
    VirtualController& spaces = virtualProvider(*s.scope);
    await(spaces.fetch());  // does not wait for the held answer
    QCOMPARE(idsOf(spaces.state()), (QStringList{"A", "B"}));
    QCOMPARE(currentOf(spaces.state()), QStringLiteral("A"));
    // Entries alone do not mean the service has answered; this flag tells a saved list from a
    // fetched one.
    QVERIFY(!spaces.loadedFromServer());
    QTRY_COMPARE(s.fake.heldCount("list"), 1);
    QVERIFY(s.fake.release("list"));
    QTRY_VERIFY(spaces.loadedFromServer());
    QCOMPARE(idsOf(spaces.state()), (QStringList{"A", "C"}));

    // Later calls skip the saved list and wait for the service.
    s.fake.on("GET", kApi + "/team/list",
              [](const FakeRequest&) { return FakeResponse::held("again", FakeResponse::ok(teams({"B"}))); });
    const auto done = start(spaces.fetch());
    QTRY_COMPARE(s.fake.heldCount("again"), 1);
    // Unlike the first call, this one must not return before the service has answered.
    QVERIFY(!*done);
    s.fake.release("again");
    QTRY_VERIFY(*done);
    QCOMPARE(idsOf(spaces.state()), (QStringList{"B"}));
  }

  // With nothing saved there is nothing to show early, so the first fetch ends together with the
  // service's answer.
  void withoutSavedListFetchWaits() {
    ListsFixture s;
    s.fake.on("GET", kApi + "/team/list",
              [](const FakeRequest&) { return FakeResponse::held("list", FakeResponse::ok(teams({"A"}))); });
    VirtualController& spaces = virtualProvider(*s.scope);
    const auto done = start(spaces.fetch());
    QTRY_COMPARE(s.fake.heldCount("list"), 1);
    QVERIFY(!*done);
    QVERIFY(spaces.state().virtualObjectList.isEmpty());
    s.fake.release("list");
    QTRY_VERIFY(*done);
    QCOMPARE(idsOf(spaces.state()), (QStringList{"A"}));
  }

  void failureKeepsTheListAndLogs() {
    ListsFixture s;
    VirtualController& spaces = virtualProvider(*s.scope);
    s.fake.on("GET", kApi + "/team/list", [](const FakeRequest&) {
      return FakeResponse::ok(teams({"A", "B"}));
    });
    await(spaces.fetch());
    s.fake.on("GET", kApi + "/team/list",
              [](const FakeRequest&) { return FakeResponse::error(500, 500, "server_error"); });
    // Has to be registered before the fetch that logs. QtTest also fails the test if the warning
    // does not appear, so this checks the logging as well as silencing it. The pattern leaves the
    // end open for the error's own text.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[virtual\\] 拉取空间列表失败: "));
    await(spaces.fetch());
    QCOMPARE(idsOf(spaces.state()), (QStringList{"A", "B"}));
  }

  // The fetch still completes for its caller after the sign-out, but its result must reach neither
  // the list nor the loadedFromServer flag.
  void answerForThePreviousUserIsDropped() {
    ListsFixture s;
    s.fake.on("GET", kApi + "/team/list",
              [](const FakeRequest&) { return FakeResponse::held("list", FakeResponse::ok(teams({"A"}))); });
    VirtualController& spaces = virtualProvider(*s.scope);
    const auto done = start(spaces.fetch());
    QTRY_COMPARE(s.fake.heldCount("list"), 1);
    s.signOut();
    s.fake.release("list");
    QTRY_VERIFY(*done);
    QVERIFY(spaces.state().virtualObjectList.isEmpty());
    QVERIFY(!spaces.loadedFromServer());
  }

  // Members and the first group's members are held, so the stages can be observed one by one.
  // changeTeam itself ends once the members are in; the groups go on loading after it has
  // returned.
  void changeTeamLoadsMembersThenGroups() {
    ListsFixture s;
    auto held = std::make_shared<QSet<QString>>(QSet<QString>{"m:t1", "i:t11"});
    scriptSpaces(s.fake, held);
    s.fake.on("GET", kApi + "/team/detail", [](const FakeRequest&) {
      return FakeResponse::ok(Json{{"id", "t1"}});
    });
    TeamCapabilities& caps = teamCapabilityProvider(*s.scope);
    caps.of("t1");
    // The first use of the flags costs one request; it is the baseline for the second one at the
    // end of this test.
    QTRY_COMPARE(s.fake.countOf("GET", kApi + "/team/detail"), 1);
    WatchController& watch = watchProvider(*s.scope);
    s.check(watch.members());
    // A selection left from before, so that its reset by changeTeam becomes visible.
    watch.selectUser("u9");

    const auto done = start(watch.changeTeam({"t1", "Crew", FileInfo{}}));
    // A fresh loading state at once.
    QVERIFY(watch.state().isTeamType);
    QCOMPARE(watch.state().loadingStatus, WatchStatus::loading);
    QCOMPARE(watch.selectedUserId(), QString());
    QTRY_COMPARE(s.fake.heldCount("m:t1"), 1);
    QVERIFY(!*done);
    s.fake.release("m:t1");
    QTRY_VERIFY(*done);
    QCOMPARE(watch.state().loadingStatus, WatchStatus::loaded);
    // "Bobo" shows that a nickname is preferred over the name "Bo"; Ann has none and keeps her
    // name.
    QCOMPARE(column(watch.members(), "displayName"), (QStringList{"Ann", "Bobo"}));

    // The groups follow one request after another; the failing one gets an empty set.
    QTRY_COMPARE(s.fake.heldCount("i:t11"), 1);
    QCOMPARE(s.fake.requestsTo(kApi + "/user/groups/members").size(), 1);
    s.fake.release("i:t11");
    QTRY_COMPARE(watch.state().groups.size(), 2);
    QCOMPARE(watch.state().groupMemberIds.value("t11"), (QSet<QString>{"u2"}));
    // Checked apart from the emptiness below, since value() returns an empty set for a missing key
    // too.
    QVERIFY(watch.state().groupMemberIds.contains("t12"));
    QVERIFY(watch.state().groupMemberIds.value("t12").isEmpty());

    // The space's flags are fetched again on their next use.
    caps.of("t1");
    QTRY_COMPARE(s.fake.countOf("GET", kApi + "/team/detail"), 2);
  }

  // An empty space id is still sent to the service as it is, but it does not discard the flags
  // cached under the empty id, as a switch to "t1" does for its own.
  void changeTeamWithAnEmptyId() {
    ListsFixture s;
    scriptSpaces(s.fake, std::make_shared<QSet<QString>>());
    s.fake.on("GET", kApi + "/team/detail",
              [](const FakeRequest&) { return FakeResponse::ok(Json::object()); });
    TeamCapabilities& caps = teamCapabilityProvider(*s.scope);
    caps.of("");
    QTRY_COMPARE(s.fake.countOf("GET", kApi + "/team/detail"), 1);
    await(watchProvider(*s.scope).changeTeam({"", "", FileInfo{}}));
    const QList<FakeRequest> members = s.fake.requestsTo(kApi + "/team/members");
    QCOMPARE(members.size(), 1);
    QCOMPARE(members[0].rawQuery, QStringLiteral("team_id="));
    caps.of("");
    s.roundTrip();
    QCOMPARE(s.fake.countOf("GET", kApi + "/team/detail"), 1);  // not invalidated
  }

  void failuresLeaveTheSpaceEmpty() {
    ListsFixture s;
    s.fake.on("GET", kApi + "/team/members",
              [](const FakeRequest&) { return FakeResponse::error(500, 500, "server_error"); });
    WatchController& watch = watchProvider(*s.scope);
    await(watch.changeTeam({"t1", "Crew", FileInfo{}}));
    QCOMPARE(watch.state().loadingStatus, WatchStatus::loaded);
    QVERIFY(watch.state().memberList.isEmpty());
    // A space whose members could not be loaded is not asked for its groups.
    QCOMPARE(s.fake.countOf("GET", kApi + "/user/groups"), 0);

    scriptSpaces(s.fake, std::make_shared<QSet<QString>>());
    // Must come after scriptSpaces, which registers a working answer for this same route.
    s.fake.on("GET", kApi + "/user/groups",
              [](const FakeRequest&) { return FakeResponse::error(500, 500, "server_error"); });
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[watch\\] 加载空间分组失败: "));
    await(watch.changeTeam({"t1", "Crew", FileInfo{}}));
    // The groups are requested in the background, so the request may go out after changeTeam has
    // ended. A total of 1 also confirms that the first, failed attempt sent none.
    QTRY_COMPARE(s.fake.countOf("GET", kApi + "/user/groups"), 1);
    s.roundTrip();
    // A failure of the groups leaves the members that were loaded before it.
    QCOMPARE(watch.state().memberList.size(), 2);
    QVERIFY(watch.state().groups.isEmpty());
  }

  void lateAnswersAfterASwitch_data() {
    QTest::addColumn<QString>("late");   // the held answer of space A released after the switch
    QTest::addColumn<bool>("personal");  // switch to the personal view instead of space B
    // Three stages times two destinations make six rows. addRow is used because it formats the row
    // name from the destination.
    for (const bool personal : {false, true}) {
      const char* to = personal ? "personal" : "space B";
      QTest::addRow("members, then %s", to) << "m:A" << personal;
      QTest::addRow("groups, then %s", to) << "g:A" << personal;
      QTest::addRow("group members, then %s", to) << "i:A1" << personal;
    }
  }
  // Runs space A up to the chosen stage, leaves it, and then lets that stage's answer in. The
  // state must not change and the chain of A must not go on to its next request.
  void lateAnswersAfterASwitch() {
    QFETCH(QString, late);
    QFETCH(bool, personal);
    ListsFixture s;
    // The held keys all belong to space A, so space B loads without waiting.
    auto held = std::make_shared<QSet<QString>>(QSet<QString>{"m:A", "g:A", "i:A1"});
    scriptSpaces(s.fake, held);
    WatchController& watch = watchProvider(*s.scope);
    s.check(watch.members());
    start(watch.changeTeam({"A", "Space A", FileInfo{}}));
    // Let A's earlier stages through until the chosen one waits.
    for (const QString& stage : {QStringLiteral("m:A"), QStringLiteral("g:A"), QStringLiteral("i:A1")}) {
      QTRY_COMPARE(s.fake.heldCount(stage), 1);
      // For "g:A" the members are released, the groups are left waiting and the loop ends; "i:A1"
      // has then not been requested.
      if (stage == late) break;
      s.fake.release(stage);
    }
    if (personal) {
      watch.selectPersonal();
    } else {
      await(watch.changeTeam({"B", "Space B", FileInfo{}}));
      // B has to be completely loaded before its state is recorded, or B's own answers would look
      // like a change caused by A.
      QTRY_COMPARE(watch.state().groups.size(), 2);
    }
    const WatchState before = watch.state();
    s.fake.release(late);
    s.roundTrip();
    QCOMPARE(watch.state(), before);
    // Nothing more was asked for space A.
    QCOMPARE(s.fake.heldCount("g:A") + s.fake.heldCount("i:A1"), 0);
  }
};

QTEST_GUILESS_MAIN(TestSpacesWatch)
#include "tst_spaces_watch.moc"
