// The activity glow on a manual clock over the loopback fake service.
#include "core/window/window_visible_controller.h"
#include "features/editor/data/content_api.h"
#include "features/editor/presentation/activity_pulse_controller.h"
#include "features/editor/presentation/space_feed_controller.h"
#include "features/team/watch_controller.h"
#include "lists_fixture.h"

#include <QSignalSpy>
#include <QtTest>

using namespace quarn;
using namespace quarn::test;
using namespace std::chrono_literals;

namespace {

// Space "A" watched, with a feed of r1 by u1 and r2 by u2; the activity answer is what `activity`
// holds at the time of the request.
struct Glow {
  ListsFixture s;
  std::shared_ptr<QMap<QString, qint64>> activity = std::make_shared<QMap<QString, qint64>>();
  QDateTime start = s.tp.clock->now();

  explicit Glow(bool enterSpace = true, bool withFeed = true) {
    s.fake.on("GET", kApi + "/team/members",
              [](const FakeRequest&) { return FakeResponse::ok(Json::array()); });
    s.fake.on("GET", kApi + "/user/groups",
              [](const FakeRequest&) { return FakeResponse::ok(Json::array()); });
    s.fake.on("GET", kApi + "/content/team", [withFeed](const FakeRequest&) {
      return FakeResponse::ok(withFeed ? recordList({{"r1", "u1"}, {"r2", "u2"}}) : recordList({}));
    });
    auto map = activity;
    s.fake.on("GET", kApi + "/content/activity", [map](const FakeRequest& r) {
      Json body = Json::object();
      for (const QString& id : r.queryValue("ids").split(u',')) {
        if (map->contains(id)) body[id.toStdString()] = map->value(id);
      }
      return FakeResponse::ok(Json{{"activity", body}});
    });
    if (enterSpace) await(watchProvider(*s.scope).changeTeam({"A", "Space A", FileInfo{}}));
    await(spaceFeedProvider(*s.scope).load("A"));
  }

  ActivityPulseController& pulse() { return activityPulseProvider(*s.scope); }
  int polls() const { return s.fake.countOf("GET", kApi + "/content/activity"); }
  qint64 msAt(std::chrono::milliseconds fromStart) const {
    return start.toMSecsSinceEpoch() + fromStart.count();
  }
  // Moves the clock on and waits until the poll it fired (if any) has been applied.
  void tick(std::chrono::milliseconds by = 12s) {
    s.tp.clock->advance(by);
    settle();
  }
  // A request sent after a poll is answered after it: by then the poll has been applied.
  void settle() { s.roundTrip(); }
};

}  // namespace

class TestActivityPulse : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void firstPollNeverGlows() {
    Glow g;
    *g.activity = {{"r1", g.msAt(11s)}, {"r2", g.msAt(12s)}};
    g.pulse();
    QCOMPARE(g.polls(), 0);  // creation does not poll
    g.tick();
    QCOMPARE(g.polls(), 1);
    QVERIFY(g.pulse().state().isEmpty());
  }

  void freshness_data() {
    QTest::addColumn<qint64>("before");  // r1's time at the first poll, seconds after the start; -1: none
    QTest::addColumn<qint64>("after");   // at the second poll (24 s after the start)
    QTest::addColumn<bool>("glows");
    QTest::newRow("30 s old, newer") << qint64(-100) << qint64(-6) << true;
    QTest::newRow("2 min old, newer") << qint64(-200) << qint64(-96) << false;
    QTest::newRow("first seen, 10 s old") << qint64(-1) << qint64(14) << true;
    QTest::newRow("unchanged") << qint64(14) << qint64(14) << false;
    QTest::newRow("ahead of now") << qint64(-100) << qint64(40) << true;
    QTest::newRow("older than before") << qint64(10) << qint64(5) << false;
  }
  void freshness() {
    QFETCH(qint64, before);
    QFETCH(qint64, after);
    QFETCH(bool, glows);
    Glow g;
    *g.activity = {{"r2", g.msAt(-300s)}};
    if (before != -1) g.activity->insert("r1", g.msAt(std::chrono::seconds(before)));
    g.pulse();
    g.tick();
    g.activity->insert("r1", g.msAt(std::chrono::seconds(after)));
    g.tick();
    QCOMPARE(g.pulse().isGlowing("u1"), glows);
    QVERIFY(!g.pulse().isGlowing("u2"));
    QCOMPARE(g.pulse().glowingUserIds(), glows ? QStringList{"u1"} : QStringList{});
    // An unchanged time never glows again.
    g.tick(16s);
    g.tick(8s);
    QVERIFY(!g.pulse().isGlowing("u1"));
  }

  void noRequestWithoutASpaceOrFeed_data() {
    QTest::addColumn<bool>("enterSpace");
    QTest::addColumn<bool>("withFeed");
    QTest::newRow("personal view") << false << true;
    QTest::newRow("empty feed") << true << false;
  }
  void noRequestWithoutASpaceOrFeed() {
    QFETCH(bool, enterSpace);
    QFETCH(bool, withFeed);
    Glow g(enterSpace, withFeed);
    g.pulse();
    g.tick();
    g.tick();
    QCOMPARE(g.polls(), 0);
    QVERIFY(g.pulse().state().isEmpty());
  }

  void pollsOnlyWhileFocused() {
    Glow g;
    WindowVisibleController& visible = windowVisibleProvider(*g.s.scope);
    g.pulse();
    visible.setVisible(false);
    g.tick(60s);
    QCOMPARE(g.polls(), 0);
    visible.setVisible(true);  // focusing polls at once
    g.settle();
    QCOMPARE(g.polls(), 1);
    g.tick(11s);  // the 12 s period restarted at the focus
    QCOMPARE(g.polls(), 1);
    g.tick(1s);
    QCOMPARE(g.polls(), 2);
  }

  void oneEntryPerAuthorAndOnlyForFeedRecords() {
    Glow g;
    g.pulse();
    g.tick();
    // r1 twice as fresh as needed, and a record the feed does not hold.
    *g.activity = {{"r1", g.msAt(20s)}, {"r7", g.msAt(21s)}};
    g.tick();
    QCOMPARE(g.pulse().state().keys(), QStringList{"u1"});
    QCOMPARE(g.pulse().state().value("u1"), g.start.addSecs(24 + 15));
  }

  void glowEndsOnTimeWhileUnfocused() {
    Glow g;
    g.pulse();
    g.tick();
    *g.activity = {{"r1", g.msAt(20s)}, {"r2", g.msAt(22s)}};
    g.tick();
    QVERIFY(g.pulse().isGlowing("u1"));
    windowVisibleProvider(*g.s.scope).setVisible(false);
    QSignalSpy published(&g.pulse(), &HolderBase::stateChanged);
    g.tick(14999ms);
    QVERIFY(g.pulse().isGlowing("u1"));
    QCOMPARE(published.size(), 0);
    g.tick(1ms);
    QCOMPARE(published.size(), 1);  // the ended glow is pruned without a poll
    QVERIFY(g.pulse().state().isEmpty());
    QCOMPARE(g.polls(), 2);
  }
};

QTEST_GUILESS_MAIN(TestActivityPulse)
#include "tst_activity_pulse.moc"
