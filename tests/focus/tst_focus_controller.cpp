// The focus session controller on the scope clock against the loopback fake service.
#include "core/platform/stores.h"
#include "features/editor/data/focus_api.h"
#include "focus_fixture.h"

#include <QtTest>

#include <ctime>

namespace {
// A focus controller whose state a test may set, for states no service answer produces.
class SettableFocus : public quarn::FocusController {
 public:
  using FocusController::FocusController;
  void put(quarn::FocusState s) { setState(std::move(s)); }
};
}  // namespace

using namespace quarn;
using namespace quarn::test;
using namespace std::chrono_literals;

namespace {

// The cast lets QCOMPARE print the phase as a number on a mismatch; the expected side has to be
// cast to int in the same way.
int phaseOf(const FocusState& s) {
  return int(s.phase);
}

}  // namespace

// Each test builds its own FocusFixture, so the service's answers, the clock and the controller's
// state start fresh. Answers are put in place before the call that needs them. A task the test
// holds is awaited and checked at once, while the presence refreshes that the controller starts by
// itself are waited for with QTRY_COMPARE.
class TestFocusController : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase() {
    qputenv("TZ", "Asia/Shanghai");
    // The C library may keep the zone it read earlier, so tzset makes the new TZ value take effect
    // before a test converts a time.
    tzset();
  }

  void loadEmptySpaceKeepsCounts() {
    FocusFixture f;
    f.matters =
        Json{{"matters", Json::array({FocusFixture::matter("m1", 3), FocusFixture::matter("m2", 1)})}};
    f.presentByMatter["m1"] = FocusFixture::presentList({FocusFixture::entry("2002", "Bo", f.at(60000))});
    await(f.focus().loadMatters("t1"));
    QCOMPARE(f.focus().state().matters.size(), 2);
    QCOMPARE(f.focus().state().presentCounts, (QMap<QString, int>{{"m1", 1}}));
    QCOMPARE(f.fake.countOf("GET", kApi + "/focus/present"), 1);  // focus matters only
    // An empty space id clears the matter list but leaves the counts of the last load, so m1 keeps
    // its 1.
    await(f.focus().loadMatters(""));
    QVERIFY(f.focus().state().matters.isEmpty());
    QCOMPARE(f.focus().state().presentCounts, (QMap<QString, int>{{"m1", 1}}));
  }

  void onePresenceFailureLeavesOnlyThatMatter() {
    FocusFixture f;
    f.matters = Json{{"matters", Json::array({FocusFixture::matter("m1", 3), FocusFixture::matter("m2", 3),
                                              FocusFixture::matter("m3", 3)})}};
    f.presentByMatter["m1"] = FocusFixture::presentList({});
    f.presentByMatter["m3"] = FocusFixture::presentList(
        {FocusFixture::entry("2002", "Bo", f.at(60000)), FocusFixture::entry("2003", "Cy", f.at(60000))});
    // m2 answers 500.
    await(f.focus().loadMatters("t1"));
    // m1 has a count of 0 because an empty list is an answer, while m2 has no key at all because
    // its request failed. The failure must not stop the request for m3 or drop its count of 2.
    QCOMPARE(f.focus().state().presentCounts, (QMap<QString, int>{{"m1", 0}, {"m3", 2}}));
  }

  void recovery_data() {
    QTest::addColumn<qint64>("firstLeft");   // ms left in m1 for the user; 0: not present there
    QTest::addColumn<qint64>("secondLeft");  // the same in m2
    QTest::addColumn<QString>("recovered");
    QTest::addColumn<int>("minutes");
    // The first matter that lists the user wins, although m2 would give 20 minutes. The length is
    // the whole minutes left plus one, even with nothing left over: 300000 / 60000 is 5, so 6.
    QTest::newRow("first future entry") << qint64(5 * 60000) << qint64(20 * 60000) << "m1" << 6;
    // An end that has passed is skipped and the search goes on to m2. There 630000 ms are left,
    // which is 10 whole minutes, so 11.
    QTest::newRow("expired one skipped") << qint64(-1000) << qint64(10 * 60000 + 30000) << "m2" << 11;
    // With no entry still in the future the controller stays idle and keeps the default of 25
    // minutes.
    QTest::newRow("both expired") << qint64(-1000) << qint64(-5) << "" << 25;
    QTest::newRow("not present") << qint64(0) << qint64(0) << "" << 25;
  }
  void recovery() {
    QFETCH(qint64, firstLeft);
    QFETCH(qint64, secondLeft);
    QFETCH(QString, recovered);
    QFETCH(int, minutes);
    FocusFixture f;
    f.matters =
        Json{{"matters", Json::array({FocusFixture::matter("m1", 3), FocusFixture::matter("m2", 3)})}};
    // User 2002 is in both lists with an hour left, so a recovery that took just any future entry,
    // not the signed-in user's own, would fail the rows that expect none. A `left` of 0 adds no
    // entry for 1001.
    auto listFor = [&](qint64 left) {
      Json list = FocusFixture::presentList({FocusFixture::entry("2002", "Bo", f.at(3600000))});
      if (left != 0) list["present"].push_back(FocusFixture::entry("1001", "Me", f.at(left)));
      return list;
    };
    f.presentByMatter["m1"] = listFor(firstLeft);
    f.presentByMatter["m2"] = listFor(secondLeft);
    await(f.focus().loadMatters("t1"));
    const FocusState& s = f.focus().state();
    QCOMPARE(s.active ? s.active->id : QString(), recovered);
    QCOMPARE(s.minutes, minutes);
    QCOMPARE(phaseOf(s), recovered.isEmpty() ? int(FocusPhase::idle) : int(FocusPhase::running));
    // A recovered session has to count down like a started one, and an idle controller must not
    // keep a timer going.
    QCOMPARE(f.focus().ticking(), !recovered.isEmpty());
  }

  void nothingRecoveredWhileRunning() {
    FocusFixture f;
    f.enterEndsIn(25 * 60000);
    SpaceMatter mine;
    mine.id = "m9";
    mine.kind = 3;
    f.presentByMatter["m9"] =
        FocusFixture::presentList({FocusFixture::entry("1001", "Me", f.at(25 * 60000))});
    QVERIFY(await(f.focus().start(mine, 25)));
    f.matters = Json{{"matters", Json::array({FocusFixture::matter("m1", 3)})}};
    // This entry has 40 minutes left, later than the running session's 25, and would be recovered
    // if the controller were idle. A load during a session must not swap m9 for it.
    f.presentByMatter["m1"] =
        FocusFixture::presentList({FocusFixture::entry("1001", "Me", f.at(40 * 60000))});
    await(f.focus().loadMatters("t1"));
    QCOMPARE(f.focus().state().active->id, QStringLiteral("m9"));
  }

  // The bodies are compared as dumped text, so the order of the keys is checked along with their
  // values.
  void requestBodiesInOrder() {
    FocusFixture f;
    // The id comes back as a JSON number. The controller has to carry it on as the text "77",
    // which the enter body, the leave body and the matter in the list all show.
    f.fake.on("POST", kApi + "/content", [](const FakeRequest&) {
      return FakeResponse::ok(Json{{"id", 77}});
    });
    f.enterEndsIn(15 * 60000);
    f.presentByMatter["77"] =
        FocusFixture::presentList({FocusFixture::entry("1001", "User 1001", f.at(900000))});
    // The spaces around the title are dropped before it is sent and before it goes into the local
    // matter.
    QVERIFY(await(f.focus().startNew("t1", "  Evening study ", 15)));
    QCOMPARE(
        QString::fromStdString(f.only(kApi + "/content").json().dump()),
        QStringLiteral(
            R"({"team_id":"t1","content":"Evening study","joinable":true,"matter_kind":3,"permissions":1})"));
    QCOMPARE(QString::fromStdString(f.only(kApi + "/focus/enter").json().dump()),
             QStringLiteral(R"({"matter_id":"77","name":"User 1001","minutes":15})"));
    const FocusState& s = f.focus().state();
    // No loadMatters call comes before this, so the entry is the one that the start itself put in
    // the list, with the signed-in user as its owner.
    QCOMPARE(s.matters.first().id, QStringLiteral("77"));
    QCOMPARE(s.matters.first().title, QStringLiteral("Evening study"));
    QCOMPARE(s.matters.first().userId, QStringLiteral("1001"));
    QCOMPARE(s.minutes, 15);
    // The test has not advanced the clock since the start, so the full 15 * 60000 = 900000 ms are
    // still left.
    QCOMPARE(s.remaining, std::chrono::milliseconds(900000));
    await(f.focus().finishEarly());
    QCOMPARE(QString::fromStdString(f.only(kApi + "/focus/leave").json().dump()),
             QStringLiteral(R"({"matter_id":"77"})"));
  }

  void failedStarts_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("enterStatus");
    QTest::addColumn<QByteArray>("enterAnswer");
    QTest::addColumn<int>("requests");
    // A title that is empty once trimmed stops the start before anything is sent, hence 0
    // requests. In the other rows the matter is created first and only then entered, hence 2.
    QTest::newRow("spaces-only title") << "   " << 200 << QByteArray("{}") << 0;
    QTest::newRow("enter without until") << "Read" << 200 << QByteArray(R"({"ok":true})") << 2;
    QTest::newRow("until not a time") << "Read" << 200 << QByteArray(R"({"until":"soon"})") << 2;
    QTest::newRow("enter refused") << "Read" << 403 << QByteArray(R"({"code":403,"reason":"forbidden"})")
                                   << 2;
  }
  void failedStarts() {
    QFETCH(QString, title);
    QFETCH(int, enterStatus);
    QFETCH(QByteArray, enterAnswer);
    QFETCH(int, requests);
    FocusFixture f;
    // Drops what the set-up may have logged, so that the total below counts the requests of
    // startNew alone.
    f.fake.clearLog();
    f.fake.on("POST", kApi + "/content", [](const FakeRequest&) {
      return FakeResponse::ok(Json{{"id", "n1"}});
    });
    f.fake.on("POST", kApi + "/focus/enter", [=](const FakeRequest&) {
      return FakeResponse::raw(enterStatus, enterAnswer, "application/json");
    });
    QVERIFY(!await(f.focus().startNew("t1", title, 25)));
    // This counts requests of every path, so a presence check or a leave sent by then would show
    // up here too.
    QCOMPARE(f.fake.requests().size(), requests);
    QCOMPARE(phaseOf(f.focus().state()), int(FocusPhase::idle));
    QVERIFY(!f.focus().state().active);
    QVERIFY(!f.focus().ticking());
  }

  void presenceRefreshedEveryThirtyTicks() {
    FocusFixture f;
    QVERIFY(f.startSession(25 * 60000, 25));
    QTRY_COMPARE(f.fake.countOf("GET", kApi + "/focus/present"), 1);  // at the start
    f.presentByMatter["m1"] = FocusFixture::presentList({FocusFixture::entry("1001", "Me", f.at(25 * 60000)),
                                                         FocusFixture::entry("2002", "Bo", f.at(60000))});
    // One tick short of the refresh: 29 ticks must send nothing, and the next one makes 30.
    f.advance(29s);
    QCOMPARE(f.fake.countOf("GET", kApi + "/focus/present"), 1);
    f.advance(1s);
    // The refresh runs beside the countdown and nobody awaits it, so both the request and the new
    // list have to be waited for.
    QTRY_COMPARE(f.fake.countOf("GET", kApi + "/focus/present"), 2);
    QTRY_COMPARE(f.focus().state().present.size(), 2);
    f.presentByMatter.remove("m1");  // the next refresh fails
    f.advance(30s);
    QTRY_COMPARE(f.fake.countOf("GET", kApi + "/focus/present"), 3);
    // Lets the failed answer arrive and be handled first. Without it the next check could pass
    // merely because the old list had not been touched yet.
    f.roundTrip();
    // A failed refresh keeps the last known list of two and does not end the session.
    QCOMPARE(f.focus().state().present.size(), 2);
    QCOMPARE(phaseOf(f.focus().state()), int(FocusPhase::running));
  }

  void everySecondShownOnceThenFinished() {
    FocusFixture f;
    // The extra 400 ms keep the end off a whole second, so the seconds shown have to come from the
    // time left and not from a count of ticks.
    f.enterEndsIn(25 * 60000 + 400);
    SpaceMatter m;
    m.id = "m1";
    m.kind = 3;
    f.presentByMatter["m1"] =
        FocusFixture::presentList({FocusFixture::entry("1001", "Me", f.at(25 * 60000 + 400))});
    QList<int> shown;
    f.focus().watch(this, [&](const FocusState& s) {
      // The division cuts off the fraction: 1500400 ms gives 1500. Only neighbouring repeats are
      // folded, so a second that came back after a lower one would be recorded again and fail the
      // comparison.
      const int sec = int(s.remaining.count() / 1000);
      if (shown.isEmpty() || shown.last() != sec) shown << sec;
    });
    QVERIFY(await(f.focus().start(m, 25)));
    f.fake.clearLog();
    f.presentByMatter.clear();  // refreshes fail: the countdown runs on
    // Steps of 137 ms do not line up with whole seconds but are short enough to land in each one.
    // The run goes 1.6 s past the end, which shows that the time left stops at 0.
    f.advance(25min + 2s, 137ms);
    // From 1500 down to 0 makes 1501 values, and one skipped or doubled second breaks the match.
    QList<int> expected;
    for (int s = 1500; s >= 0; --s) expected << s;
    QCOMPARE(shown, expected);
    QCOMPARE(phaseOf(f.focus().state()), int(FocusPhase::finished));
    QCOMPARE(f.focus().state().remaining, 0ms);
    QVERIFY(!f.focus().ticking());
    // A leave request sent at the end would have reached the service by the time this returns, so
    // the zero below means something.
    f.roundTrip();
    QCOMPARE(f.fake.countOf("POST", kApi + "/focus/leave"), 0);  // running out tells nobody
  }

  void finishEarlyWithFailingLeave() {
    FocusFixture f;
    f.enterEndsIn(25 * 60000);
    f.fake.on("POST", kApi + "/focus/leave",
              [](const FakeRequest&) { return FakeResponse::error(500, 500, "x"); });
    SpaceMatter m;
    m.id = "m1";
    m.kind = 3;
    f.presentByMatter["m1"] =
        FocusFixture::presentList({FocusFixture::entry("1001", "Me", f.at(25 * 60000))});
    QVERIFY(await(f.focus().start(m, 25)));
    f.advance(10min + 30s);
    // The service answers the leave with 500, yet the session must still finish: the user's own
    // finish does not depend on the service.
    await(f.focus().finishEarly());
    QCOMPARE(phaseOf(f.focus().state()), int(FocusPhase::finished));
    QCOMPARE(f.focus().state().active->id, QStringLiteral("m1"));
    QCOMPARE(f.focus().elapsedMinutes(), 10);
    QVERIFY(!f.focus().ticking());
    // The finished minutes stay those of the finish while the finished sheet waits.
    f.advance(8min);
    // The clock now stands 18 min 30 s after the start, so a value worked out from the current
    // time would be 18 and not 10.
    QCOMPARE(f.focus().elapsedMinutes(), 10);

    // Mend: a new controller over the same preferences does not bring the session back, though
    // the service still lists the user.
    f.matters = Json{{"matters", Json::array({FocusFixture::matter("m1", 3)})}};
    // It shares the clock and the preferences with the first controller but none of its memory.
    // The user's entry still has 6 min 30 s to run, so without what the finish stored in the
    // preferences this load would recover m1.
    FocusController again(focusApiProvider(*f.scope), userInfoProvider(*f.scope), f.tp.clock, f.tp.prefs);
    await(again.loadMatters("t1"));
    QCOMPARE(phaseOf(again.state()), int(FocusPhase::idle));
    QVERIFY(!again.state().active);
    // Another account on the same store would still recover its own session there.
    QVERIFY(f.tp.prefs->value(FocusController::finishedKey("1001")).has_value());

    f.focus().reset();
    const FocusState& s = f.focus().state();
    QVERIFY(!s.active && !s.until && s.present.isEmpty() && s.presentCounts.isEmpty());
    QCOMPARE(s.minutes, 25);
    QCOMPARE(phaseOf(s), int(FocusPhase::idle));
  }

  void resetKeepsMatters() {
    FocusFixture f;
    f.matters =
        Json{{"matters", Json::array({FocusFixture::matter("m1", 3), FocusFixture::matter("m2", 1)})}};
    f.presentByMatter["m1"] = FocusFixture::presentList({FocusFixture::entry("1001", "Me", f.at(600000))});
    // The session comes from recovery here. With 600000 ms left its length is 11 minutes, so the
    // 25 checked after the reset is really a change back to the default.
    await(f.focus().loadMatters("t1"));
    QCOMPARE(phaseOf(f.focus().state()), int(FocusPhase::running));
    f.focus().reset();
    const FocusState& s = f.focus().state();
    QCOMPARE(s.matters.size(), 2);
    QVERIFY(!s.active && !s.until && s.presentCounts.isEmpty());
    QCOMPARE(s.minutes, 25);
    QCOMPARE(s.remaining, 0ms);
    QVERIFY(!f.focus().ticking());
  }

  void elapsedMinutes_data() {
    QTest::addColumn<qint64>("untilMs");  // from now; 0: no until
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("elapsed");
    // 25 min less 14 min 1 s is 10 min 59 s, and the started minute is not counted, so 10.
    QTest::newRow("14 min 1 s left of 25") << qint64(14 * 60000 + 1000) << 25 << 10;
    // Ten seconds are no whole minute, but the result is never below 1.
    QTest::newRow("10 s after the start") << qint64(25 * 60000 - 10000) << 25 << 1;
    // By the clock 85 minutes have gone by; the result is capped at the planned 25.
    QTest::newRow("an hour after the end") << qint64(-3600000) << 25 << 25;
    // Without an end time there is nothing to subtract from, so the planned minutes are returned.
    QTest::newRow("no until") << qint64(0) << 40 << 40;
    // The cap would be 0 here, and the lower bound of 1 wins over it.
    QTest::newRow("below one minute") << qint64(-60000) << 0 << 1;
  }
  void elapsedMinutes() {
    QFETCH(qint64, untilMs);
    QFETCH(int, minutes);
    QFETCH(int, elapsed);
    FocusFixture f;
    SpaceMatter m;
    m.id = "m1";
    m.kind = 3;
    if (untilMs != 0) {
      f.fake.on("POST", kApi + "/focus/enter", [&](const FakeRequest&) {
        return FakeResponse::ok(Json{{"until", f.at(untilMs)}});
      });
      // The start succeeds even when the end time it receives has already passed, which the rows
      // with a negative offset rely on.
      QVERIFY(await(f.focus().start(m, minutes)));
      QCOMPARE(f.focus().elapsedMinutes(), elapsed);
    } else {
      // No start leaves a session without an end time, so the state is set directly.
      SettableFocus focus(focusApiProvider(*f.scope), userInfoProvider(*f.scope), f.scope->platform().clock,
                          f.scope->platform().prefs);
      FocusState s;
      s.active = m;
      s.minutes = minutes;
      focus.put(s);
      QCOMPARE(focus.elapsedMinutes(), elapsed);
    }
  }

  // Mends: the session belongs to the account.
  void signOutMidSession() {
    FocusFixture f;
    QVERIFY(f.startSession(25 * 60000, 25));
    f.signOut();
    // Compared with a default FocusState, so the loaded matters and counts have to go as well as
    // the session.
    QCOMPARE(f.focus().state(), FocusState{});
    QVERIFY(!f.focus().ticking());
    // With no session left this must do nothing. The 30 minutes after it then cover both the
    // refresh ticks and the old end time, either of which a leftover timer would reveal.
    await(f.focus().finishEarly());
    f.advance(30min);
    f.roundTrip();
    QCOMPARE(f.fake.countOf("POST", kApi + "/focus/leave"), 0);
  }

  void enterAnswerAfterAUserChangeIsDropped() {
    FocusFixture f;
    f.fake.on("POST", kApi + "/focus/enter", [&](const FakeRequest&) {
      return FakeResponse::held("enter", FakeResponse::ok(Json{{"until", f.at(25 * 60000)}}));
    });
    SpaceMatter m;
    m.id = "m1";
    m.kind = 3;
    // `ok` starts as true so that the later check proves start itself returned false.
    bool done = false, ok = true;
    // The coroutine refers to this lambda's captures after it suspends, so the lambda needs a name
    // and has to outlive the task. Called as a temporary it would leave dangling references.
    auto run = [&]() -> QCoro::Task<> {
      ok = co_await f.focus().start(m, 25);
      done = true;
    };
    auto task = run();
    // The user may change only once the enter request is on its way; otherwise the start could run
    // entirely under the new account.
    QTRY_COMPARE(f.fake.heldCount("enter"), 1);
    f.signIn("2002");
    f.fake.release("enter");
    QTRY_VERIFY(done);
    QVERIFY(!ok);
    // The answer belongs to the account that asked, so the session must not turn up under 2002.
    QCOMPARE(f.focus().state(), FocusState{});
    QVERIFY(!f.focus().ticking());
  }

  void olderSpaceAnswerAfterANewLoad() {
    FocusFixture f;
    f.fake.on("GET", kApi + "/content/matters", [](const FakeRequest& r) {
      const QString team = r.queryValue("team_id");
      Json answer = Json{{"matters", Json::array({FocusFixture::matter(team == "t1" ? "a" : "b", 1)})}};
      if (team == "t1") return FakeResponse::held("t1", FakeResponse::ok(answer));
      return FakeResponse::ok(answer);
    });
    // The task runs up to its first wait without being awaited, which puts the t1 request on hold
    // while t2 is loaded.
    auto first = f.focus().loadMatters("t1");
    QTRY_COMPARE(f.fake.heldCount("t1"), 1);
    await(f.focus().loadMatters("t2"));
    f.fake.release("t1");
    // Waiting for the first load to end makes sure its late answer has been handled before the
    // list is checked. The last space asked for wins, not the last answer to arrive.
    await(std::move(first));
    QCOMPARE(f.focus().state().matters.size(), 1);
    QCOMPARE(f.focus().state().matters.first().id, QStringLiteral("b"));
  }

  // A presence list without the user (a service that lists a newcomer late, right after the
  // start or at a later refresh) shows who is there and leaves the session running.
  void userMissingFromAPresenceListKeepsTheSession() {
    FocusFixture f;
    f.enterEndsIn(25 * 60000);
    f.presentByMatter["m1"] = FocusFixture::presentList({FocusFixture::entry("2002", "Bo", f.at(60000))});
    QVERIFY(await(f.focus().start(FocusFixture::focusMatter(), 25)));
    QTRY_COMPARE(f.focus().state().present.size(), 1);  // the check right after entering
    QCOMPARE(f.focus().state().present.first().userId, QStringLiteral("2002"));
    QCOMPARE(phaseOf(f.focus().state()), int(FocusPhase::running));
    // Restarts the count, so the refresh after 30 ticks is request number 1.
    f.fake.clearLog();
    f.advance(30s);
    QTRY_COMPARE(f.fake.countOf("GET", kApi + "/focus/present"), 1);
    f.roundTrip();
    QCOMPARE(phaseOf(f.focus().state()), int(FocusPhase::running));
    QVERIFY(f.focus().ticking());
    // One more tick after the list was handled, in case the countdown is what would end the
    // session.
    f.advance(1s);
    QCOMPARE(phaseOf(f.focus().state()), int(FocusPhase::running));
    QCOMPARE(f.fake.countOf("POST", kApi + "/focus/leave"), 0);
  }

  void concurrentStartsSendOnce() {
    FocusFixture f;
    f.fake.on("POST", kApi + "/content", [](const FakeRequest&) {
      return FakeResponse::held("create", FakeResponse::ok(Json{{"id", "n1"}}));
    });
    f.enterEndsIn(25 * 60000);
    f.presentByMatter["n1"] =
        FocusFixture::presentList({FocusFixture::entry("1001", "Me", f.at(25 * 60000))});
    auto one = f.focus().startNew("t1", "Sprint", 25);
    // This call comes while the first one waits for its matter. It shares the first one's outcome,
    // so both return true though one matter is created and entered once.
    auto two = f.focus().startNew("t1", "Sprint", 25);
    QVERIFY(f.focus().starting());
    QTRY_COMPARE(f.fake.heldCount("create"), 1);
    f.fake.release("create");
    QVERIFY(await(std::move(one)));
    QVERIFY(await(std::move(two)));
    QVERIFY(!f.focus().starting());
    QCOMPARE(f.fake.countOf("POST", kApi + "/content"), 1);
    QCOMPARE(f.fake.countOf("POST", kApi + "/focus/enter"), 1);
    QCOMPARE(f.focus().state().matters.size(), 1);
  }
};

// The tests need an event loop for the sockets, timers and coroutines but no window, so a core
// application is enough.
QTEST_GUILESS_MAIN(TestFocusController)
#include "tst_focus_controller.moc"
