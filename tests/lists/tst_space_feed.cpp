// The space feed over the loopback fake service, with held answers released in a chosen order.
#include "core/storage/snapshot_store.h"
#include "features/editor/data/content_api.h"
#include "features/editor/presentation/space_feed_controller.h"
#include "lists_fixture.h"

#include <QSignalSpy>
#include <QtTest>

#include <ctime>

using namespace quarn;
using namespace quarn::test;

namespace {

// Keeps the state's order, so a comparison with the result checks which records survived and also
// how they are ordered.
QStringList idsOf(const SpaceFeedState& s) {
  QStringList ids;
  for (const ContentInfo& c : s.items) ids << c.id;
  return ids;
}

// The feed of a space answers "<space>-<n>" records by two authors; the n-th request of a space
// is held under "<space>#<n>" when `hold` is set.
struct FeedScript {
  // Requests answered so far, keyed by the space id followed by the group id: "A" and "Ag" (group
  // "g" of "A") are counted separately.
  QHash<QString, int> served;
  bool hold = true;
};

// Each answer carries three records: for the first request of "A" these are "A-1" and "A-1x" by u1
// and "A-1b" by u2. The feed keeps the first record of an author, so the tests expect "A-1" and
// "A-1b". The handler shares ownership of the script, so the counters live as long as the handler
// does and a test can still change `hold` through its own pointer.
void scriptFeed(FakeService& fake, std::shared_ptr<FeedScript> script) {
  fake.on("GET", kApi + "/content/team", [script](const FakeRequest& r) {
    const QString team = r.queryValue("team_id") + r.queryValue("group_id");
    // A key not seen before is inserted as 0, so the first request gets number 1.
    const int n = ++script->served[team];
    const QString tag = QStringLiteral("%1-%2").arg(team).arg(n);
    const FakeResponse body =
        FakeResponse::ok(recordList({{tag, "u1"}, {tag + "x", "u1"}, {tag + "b", "u2"}}));
    return script->hold ? FakeResponse::held(QStringLiteral("%1#%2").arg(team).arg(n), body) : body;
  });
}

}  // namespace

// Tests that talk to the service build their own fixture, so handlers, snapshots and feed state do
// not carry over from one to the next. The time zone is the one setting they share.
class TestSpaceFeed : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase() {
    // The isToday rows are written for UTC+8. tzset makes the C library read the new value,
    // whatever zone the machine itself uses.
    qputenv("TZ", "Asia/Shanghai");
    tzset();
  }

  // What a load does given what is shown: a request or not, and whether the list empties first.
  void loadRule_data() {
    QTest::addColumn<QString>("shownGroup");  // the group of the shown, non-empty feed of "A"
    QTest::addColumn<QString>("team");
    QTest::addColumn<QString>("group");  // "" = none
    QTest::addColumn<bool>("force");
    QTest::addColumn<bool>("requests");
    QTest::newRow("empty space id") << ""
                                    << ""
                                    << "" << false << false;
    QTest::newRow("shown space") << ""
                                 << "A"
                                 << "" << false << false;
    QTest::newRow("shown space and group") << "g"
                                           << "A"
                                           << "g" << false << false;
    QTest::newRow("shown space, forced") << ""
                                         << "A"
                                         << "" << true << true;
    // The space id matches, but a different group counts as another feed, so the list on show does
    // not suppress the request.
    QTest::newRow("other group") << ""
                                 << "A"
                                 << "g" << false << true;
    QTest::newRow("group to whole space") << "g"
                                          << "A"
                                          << "" << false << true;
    QTest::newRow("other space") << ""
                                 << "B"
                                 << "" << false << true;
  }
  // The first load fills the feed of "A"; the second is the one under test. The feed must be
  // non-empty in between, because an empty one is requested again even for the same space (see
  // emptyListAlwaysReloads).
  void loadRule() {
    QFETCH(QString, shownGroup);
    QFETCH(QString, team);
    QFETCH(QString, group);
    QFETCH(bool, force);
    QFETCH(bool, requests);
    ListsFixture s;
    auto script = std::make_shared<FeedScript>();
    // Answers go out at once; with held ones the awaited loads below would not finish.
    script->hold = false;
    scriptFeed(s.fake, script);
    SpaceFeedController& feed = spaceFeedProvider(*s.scope);
    s.check(feed.items());
    // The table writes "" for no group, while load takes an unset optional for it.
    const auto optional = [](const QString& g) {
      return g.isEmpty() ? std::nullopt : std::optional<QString>(g);
    };
    await(feed.load("A", optional(shownGroup)));
    // Two of the three scripted records remain once one per author is kept.
    QCOMPARE(feed.state().items.size(), 2);
    // The first load has already made a request, so the check uses the difference and not the
    // total.
    const int before = s.fake.countOf("GET", kApi + "/content/team");
    const SpaceFeedState shown = feed.state();
    await(feed.load(team, optional(group), force));
    QCOMPARE(s.fake.countOf("GET", kApi + "/content/team") - before, requests ? 1 : 0);
    // A skipped load must leave the whole state alone, not just the items.
    if (!requests) QCOMPARE(feed.state(), shown);
    QVERIFY(!feed.state().loading);
  }

  void snapshotThenAnswer() {
    ListsFixture s;
    // Both saved records are by u1, so just the first may show. The write is awaited so that the
    // load finds it.
    await(snapshotStoreProvider(*s.scope).write(feedSnapshotKey("A"),
                                                recordList({{"s1", "u1"}, {"s2", "u1"}})));
    scriptFeed(s.fake, std::make_shared<FeedScript>());
    SpaceFeedController& feed = spaceFeedProvider(*s.scope);
    s.check(feed.items());
    // The load cannot finish while its answer is held, so it is started without awaiting it and
    // its end is polled through the returned flag.
    const auto done = start(feed.load("A"));
    QTRY_COMPARE(idsOf(feed.state()), (QStringList{"s1"}));  // deduplicated
    // Showing the snapshot does not end the load; the flag stays set until the service's answer
    // has landed.
    QVERIFY(feed.loading());
    QTRY_COMPARE(s.fake.heldCount("A#1"), 1);
    s.fake.release("A#1");
    QTRY_VERIFY(*done);
    QCOMPARE(idsOf(feed.state()), (QStringList{"A-1", "A-1b"}));
    QCOMPARE(column(feed.items(), "recordId"), (QStringList{"A-1", "A-1b"}));
    QVERIFY(!feed.loading());
  }

  // The snapshot of "A" belongs to the whole space, so a load of group "g" must not show it, even
  // though the space id matches.
  void groupReadsNoSnapshot() {
    ListsFixture s;
    await(snapshotStoreProvider(*s.scope).write(feedSnapshotKey("A"), recordList({{"s1", "u1"}})));
    scriptFeed(s.fake, std::make_shared<FeedScript>());
    SpaceFeedController& feed = spaceFeedProvider(*s.scope);
    const auto done = start(feed.load("A", QStringLiteral("g")));
    QTRY_COMPARE(s.fake.heldCount("Ag#1"), 1);
    s.roundTrip();  // a snapshot read would have landed by now
    QVERIFY(feed.state().items.isEmpty());
    s.fake.release("Ag#1");
    QTRY_VERIFY(*done);
    QCOMPARE(idsOf(feed.state()), (QStringList{"Ag-1", "Ag-1b"}));
    QCOMPARE(feed.state().groupId, std::optional<QString>("g"));
  }

  // The second load is neither forced nor for another space; it sends a request because nothing is
  // shown yet. In the "shown space" row of loadRule the same call sends none.
  void emptyListAlwaysReloads() {
    ListsFixture s;
    scriptFeed(s.fake, std::make_shared<FeedScript>());
    SpaceFeedController& feed = spaceFeedProvider(*s.scope);
    start(feed.load("A"));
    QTRY_COMPARE(s.fake.heldCount("A#1"), 1);
    start(feed.load("A"));  // still empty: runs again
    QTRY_COMPARE(s.fake.heldCount("A#2"), 1);
    // The older answer arrives last and is dropped: only the newest load lands.
    s.fake.release("A#2");
    QTRY_COMPARE(idsOf(feed.state()), (QStringList{"A-2", "A-2b"}));
    s.fake.release("A#1");
    // Gives the old answer time to arrive; the comparison below would prove nothing if it ran
    // earlier.
    s.roundTrip();
    QCOMPARE(idsOf(feed.state()), (QStringList{"A-2", "A-2b"}));
  }

  void olderAnswerAfterANewerForcedReload() {
    ListsFixture s;
    scriptFeed(s.fake, std::make_shared<FeedScript>());
    SpaceFeedController& feed = spaceFeedProvider(*s.scope);
    start(feed.load("A"));
    QTRY_COMPARE(s.fake.heldCount("A#1"), 1);
    s.fake.release("A#1");
    QTRY_VERIFY(!feed.loading());
    // The feed is non-empty by now, so without force this load would send nothing.
    start(feed.load("A", std::nullopt, true));
    QTRY_COMPARE(s.fake.heldCount("A#2"), 1);
    start(feed.load("A", std::nullopt, true));
    QTRY_COMPARE(s.fake.heldCount("A#3"), 1);
    s.fake.release("A#3");
    QTRY_COMPARE(idsOf(feed.state()), (QStringList{"A-3", "A-3b"}));
    s.fake.release("A#2");
    s.roundTrip();
    QCOMPARE(idsOf(feed.state()), (QStringList{"A-3", "A-3b"}));
    // Dropping the old answer must not leave the feed marked as loading either.
    QVERIFY(!feed.loading());
  }

  // A's answer is released while B's snapshot is on show and B's own request still waits. If the
  // late answer landed, A's records would replace "sb" and the check would catch it.
  void answerOfTheSpaceLeftIsDropped() {
    ListsFixture s;
    await(snapshotStoreProvider(*s.scope).write(feedSnapshotKey("B"), recordList({{"sb", "u1"}})));
    scriptFeed(s.fake, std::make_shared<FeedScript>());
    SpaceFeedController& feed = spaceFeedProvider(*s.scope);
    start(feed.load("A"));
    QTRY_COMPARE(s.fake.heldCount("A#1"), 1);
    start(feed.load("B"));
    QTRY_COMPARE(idsOf(feed.state()), (QStringList{"sb"}));
    s.fake.release("A#1");
    s.roundTrip();
    QCOMPARE(idsOf(feed.state()), (QStringList{"sb"}));
    QCOMPARE(feed.state().teamId, QStringLiteral("B"));
    // Requests are numbered per space, hence B#1 although A has already made one.
    QTRY_COMPARE(s.fake.heldCount("B#1"), 1);
    s.fake.release("B#1");
    QTRY_COMPARE(idsOf(feed.state()), (QStringList{"B-1", "B-1b"}));
  }

  void failureKeepsTheSnapshot() {
    ListsFixture s;
    await(snapshotStoreProvider(*s.scope).write(feedSnapshotKey("A"), recordList({{"s1", "u1"}})));
    s.fake.on("GET", kApi + "/content/team", [](const FakeRequest&) {
      // Held so that the snapshot can be observed before the failure arrives.
      return FakeResponse::held("fail", FakeResponse::error(500, 500, "server_error"));
    });
    SpaceFeedController& feed = spaceFeedProvider(*s.scope);
    const auto done = start(feed.load("A"));
    QTRY_COMPARE(idsOf(feed.state()), (QStringList{"s1"}));
    QTRY_COMPARE(s.fake.heldCount("fail"), 1);
    s.fake.release("fail");
    QTRY_VERIFY(*done);  // the error does not reach the caller
    QCOMPARE(idsOf(feed.state()), (QStringList{"s1"}));
    QVERIFY(!feed.loading());
  }

  void answerAcrossAUserSwitch() {
    ListsFixture s;
    scriptFeed(s.fake, std::make_shared<FeedScript>());
    SpaceFeedController& feed = spaceFeedProvider(*s.scope);
    start(feed.load("A"));
    QTRY_COMPARE(s.fake.heldCount("A#1"), 1);
    s.signOut();
    // Checked without polling: the state must already be back to its default when signOut returns.
    QCOMPARE(feed.state(), SpaceFeedState{});
    s.fake.release("A#1");
    s.roundTrip();
    QCOMPARE(feed.state(), SpaceFeedState{});

    // Another user entering the same space loads it again.
    s.signIn("2002");
    start(feed.load("A"));
    // The script's counter survives the user switch, so the new user's request is number 2.
    QTRY_COMPARE(s.fake.heldCount("A#2"), 1);
    s.fake.release("A#2");
    QTRY_COMPARE(idsOf(feed.state()), (QStringList{"A-2", "A-2b"}));
  }

  // Traced: 1 (a) is kept, 2 is dropped for want of an author, 3 (b) is kept, 4 and 5 repeat a and
  // b, 6 (c) is kept. The first record of an author wins, so the result is the latest per author
  // just when the input runs from newest to oldest.
  void oneRecordPerAuthor() {
    const auto make = [](const QString& id, const QString& user) {
      ContentInfo c;
      c.id = id;
      c.userId = user;
      return c;
    };
    const QList<ContentInfo> kept = SpaceFeedController::_dedupeLatestPerUser(
        {make("1", "a"), make("2", ""), make("3", "b"), make("4", "a"), make("5", "b"), make("6", "c")});
    QStringList ids;
    for (const ContentInfo& c : kept) ids << c.id;
    QCOMPARE(ids, (QStringList{"1", "3", "6"}));
  }

  void patchCommentCount() {
    ListsFixture s;
    s.fake.on("GET", kApi + "/content/team", [](const FakeRequest&) {
      // r1 has room to grow from 4 to 5, while r2 starts at a count that a patch must leave as it
      // is.
      Json list = Json::array({recordJson("r1", "u1", "2026-12-16T08:00:00Z", 4),
                               recordJson("r2", "u2", "2026-12-16T08:00:00Z", 1073741824)});
      return FakeResponse::ok(Json{{"contents", list}});
    });
    SpaceFeedController& feed = spaceFeedProvider(*s.scope);
    s.check(feed.items());
    await(feed.load("A"));
    const SpaceFeedState before = feed.state();
    // The spies are attached after the load, whose own signals would otherwise be counted.
    QSignalSpy published(&feed, &HolderBase::stateChanged);
    QSignalSpy rowChanged(feed.items(), &QAbstractItemModel::dataChanged);

    feed.patchCommentCount("nope");
    feed.patchCommentCount("r2");  // at the ceiling already
    QCOMPARE(published.size(), 0);

    feed.patchCommentCount("r1");
    QCOMPARE(published.size(), 1);
    QCOMPARE(feed.state().items[0].commentCount, 5);
    QCOMPARE(before.items[0].commentCount, 4);  // the earlier state is untouched
    QCOMPARE(rowChanged.size(), 1);
    QCOMPARE(feed.items()->index(0, 0).data(RecordListModel::CommentCountRole).toInt(), 5);
  }

  void isToday_data() {
    QTest::addColumn<QString>("created");
    QTest::addColumn<bool>("today");
    // Now is 00:30 on 16 December in Shanghai (16:30 UTC the day before).
    QTest::newRow("23:30 yesterday") << "2026-12-15T15:30:00Z" << false;
    QTest::newRow("00:10 today") << "2026-12-15T16:10:00Z" << true;
    QTest::newRow("no time") << "" << false;
  }
  // Both dated rows fall on 15 December in UTC, so comparing UTC dates would call both of them
  // today. In local time 15:30Z is 23:30 on the 15th and 16:10Z is 00:10 on the 16th, and the
  // second alone shares its day with now.
  void isToday() {
    QFETCH(QString, created);
    QFETCH(bool, today);
    ListsFixture s;
    s.tp.clock->setNow(QDateTime(QDate(2026, 12, 15), QTime(16, 30), Qt::UTC));
    ContentInfo record;
    // An empty column leaves the creation time unset, which must count as not today.
    if (!created.isEmpty()) record.createdTime = QDateTime::fromString(created, Qt::ISODate);
    QCOMPARE(SpaceFeedState::isToday(record, *s.tp.clock), today);
    // The controller's form is given no clock, yet must agree with the static form that is handed
    // the fixture's clock.
    QCOMPARE(spaceFeedProvider(*s.scope).isToday(record), today);
  }
};

// No GUI is needed, but the asynchronous answers need an event loop, so the tests run under a core
// application.
QTEST_GUILESS_MAIN(TestSpaceFeed)
#include "tst_space_feed.moc"
