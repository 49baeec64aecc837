// The own wall and today's records over the loopback fake service.
#include "features/editor/data/content_api.h"
#include "features/editor/presentation/my_records_controller.h"
#include "features/editor/presentation/today_controller.h"
#include "lists_fixture.h"

#include <QRegularExpression>
#include <QtTest>

using namespace quarn;
using namespace quarn::test;

namespace {

// Keeps the list's order, so comparing the result also checks the order of the records.
QStringList idsOf(const QList<ContentInfo>& list) {
  QStringList ids;
  for (const ContentInfo& c : list) ids << c.id;
  return ids;
}

// "/content/memos" answers one record "<key>-<n>", the key being the user id with "p" added for
// the pocket filter; the n-th request is held under "<key>#<n>".
void scriptWall(FakeService& fake, std::shared_ptr<NumberedAnswers> script) {
  // The handler shares ownership of the script, so a test can still switch `hold` after
  // registering it. User 1001 gets "1001-1" on the first plain request and "1001p-1" on the first
  // with the pocket filter, since each key has its own count.
  fake.on("GET", kApi + "/content/memos", [script](const FakeRequest& r) {
    const QString user = r.queryValue("user_id");
    const QString key = user + (r.queryValue("pocket") == "only" ? "p" : "");
    // The tag becomes the record's id while the author stays the plain user id, so an id tells
    // which request produced the record.
    return script->answer(key, [user](const QString& tag) { return recordList({{tag, user}}); });
  });
}

}  // namespace

// The tests tell answers apart by record id and count requests to see which calls reach the
// service. Where timing matters, an answer is held, the state is changed in the meantime, and the
// answer is then released to see whether it is still applied.
class TestOwnWall : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void loadsOnceUnlessForced() {
    ListsFixture s;
    auto script = std::make_shared<NumberedAnswers>();
    // Answers come at once; with held answers the awaits below would never return.
    script->hold = false;
    scriptWall(s.fake, script);
    MyRecordsController& wall = myRecordsProvider(*s.scope);
    s.check(wall.records());
    await(wall.load());
    const FakeRequest sent = s.only(kApi + "/content/memos");
    QCOMPARE(sent.queryValue("team_id"), QString());
    QCOMPARE(sent.queryValue("user_id"), QStringLiteral("1001"));
    QVERIFY(!sent.query.hasQueryItem("pocket"));
    QCOMPARE(idsOf(wall.state().records), (QStringList{"1001-1"}));
    QVERIFY(wall.loaded() && !wall.loading());
    // The wall is already loaded, so this finishes without a request. The refresh after it does
    // send one, and "1001-2" then replaces the first record.
    await(wall.load());
    QCOMPARE(s.fake.countOf("GET", kApi + "/content/memos"), 1);
    await(wall.refresh());
    QCOMPARE(s.fake.countOf("GET", kApi + "/content/memos"), 2);
    QCOMPARE(column(wall.records(), "recordId"), (QStringList{"1001-2"}));
  }

  void refreshWhileLoadingSendsNothing() {
    ListsFixture s;
    scriptWall(s.fake, std::make_shared<NumberedAnswers>());
    MyRecordsController& wall = myRecordsProvider(*s.scope);
    // Started without waiting, because the answer is held until the release further down.
    const auto first = start(wall.load());
    QTRY_COMPARE(s.fake.heldCount("1001#1"), 1);
    // Returns while the first answer is still held, so the refresh neither waits for the running
    // load nor queues behind it.
    await(wall.refresh());
    QCOMPARE(s.fake.countOf("GET", kApi + "/content/memos"), 1);
    s.fake.release("1001#1");
    QTRY_VERIFY(*first);
  }

  void noUserSendsNothing() {
    ListsFixture s;
    scriptWall(s.fake, std::make_shared<NumberedAnswers>());
    s.signOut();
    MyRecordsController& wall = myRecordsProvider(*s.scope);
    await(wall.load());
    QCOMPARE(s.fake.countOf("GET", kApi + "/content/memos"), 0);
    QVERIFY(!wall.loaded());
  }

  void failedFirstLoadShowsAnEmptyLoadedWall() {
    ListsFixture s;
    s.fake.on("GET", kApi + "/content/memos",
              [](const FakeRequest&) { return FakeResponse::error(500, 500, "server_error"); });
    MyRecordsController& wall = myRecordsProvider(*s.scope);
    await(wall.load());
    // A failed load still ends as loaded and not loading.
    QVERIFY(wall.loaded() && !wall.loading());
    QVERIFY(wall.state().records.isEmpty());
  }

  void filter() {
    ListsFixture s;
    auto script = std::make_shared<NumberedAnswers>();
    script->hold = false;
    scriptWall(s.fake, script);
    MyRecordsController& wall = myRecordsProvider(*s.scope);
    s.check(wall.records());
    await(wall.load());
    await(wall.setPocketOnly(false));  // the current value: nothing
    QCOMPARE(s.fake.countOf("GET", kApi + "/content/memos"), 1);

    // Held from here on, so that the state between the filter change and its answer can be seen.
    script->hold = true;
    const auto done = start(wall.setPocketOnly(true));
    // No event loop has run since the start, so the wall is emptied before the call first
    // suspends.
    QVERIFY(wall.state().records.isEmpty());  // emptied at once
    QVERIFY(wall.pocketOnly() && !wall.loaded());
    QTRY_COMPARE(s.fake.heldCount("1001p#1"), 1);
    s.fake.release("1001p#1");
    QTRY_VERIFY(*done);
    QCOMPARE(idsOf(wall.state().records), (QStringList{"1001p-1"}));
  }

  void filterToggledMidLoad() {
    ListsFixture s;
    scriptWall(s.fake, std::make_shared<NumberedAnswers>());
    MyRecordsController& wall = myRecordsProvider(*s.scope);
    start(wall.load());
    QTRY_COMPARE(s.fake.heldCount("1001#1"), 1);
    // The filter supersedes the unfiltered load instead of being refused by it.
    const auto filtered = start(wall.setPocketOnly(true));
    QTRY_COMPARE(s.fake.heldCount("1001p#1"), 1);
    // The newer request is answered first, which makes the outdated answer the last to arrive, the
    // order in which it could overwrite the filtered records.
    s.fake.release("1001p#1");
    QTRY_VERIFY(*filtered);
    s.fake.release("1001#1");  // the unfiltered answer arrives late
    // Makes sure the late answer has been handled; without this the checks could pass simply
    // because it had not arrived yet.
    s.roundTrip();
    QCOMPARE(idsOf(wall.state().records), (QStringList{"1001p-1"}));
    QVERIFY(wall.pocketOnly() && wall.loaded() && !wall.loading());
  }

  void userSwitchDuringAWallLoad() {
    ListsFixture s;
    scriptWall(s.fake, std::make_shared<NumberedAnswers>());
    MyRecordsController& wall = myRecordsProvider(*s.scope);
    const auto done = start(wall.load());
    QTRY_COMPARE(s.fake.heldCount("1001#1"), 1);
    s.signOut();
    s.signIn("2002");
    // The user change alone resets the wall, while the old request is still held.
    QCOMPARE(wall.state(), MyRecordsState{});
    s.fake.release("1001#1");
    QTRY_VERIFY(*done);
    // The first user's load runs to its end but leaves no records and does not mark the wall as
    // loaded.
    QVERIFY(wall.state().records.isEmpty());
    QVERIFY(!wall.loaded());
    // The dropped load does not block the new user, whose request goes out under its own key.
    const auto next = start(wall.load());
    QTRY_COMPARE(s.fake.heldCount("2002#1"), 1);
    s.fake.release("2002#1");
    QTRY_VERIFY(*next);
    QCOMPARE(idsOf(wall.state().records), (QStringList{"2002-1"}));
  }

  void today_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("holders");
    QTest::addColumn<QString>("selected");
    QTest::newRow("records") << "{'contents':[{'id':'t1','user_id':'1001'},{'id':'t2','user_id':'1001'}]}"
                             << 2 << "t1";
    // An empty day still gives one entry, with empty content and an empty selected id, so the list
    // has 1 item and not 0.
    QTest::newRow("empty day") << "{'contents':[]}" << 1 << "";
  }
  void today() {
    QFETCH(QString, answer);
    QFETCH(int, holders);
    QFETCH(QString, selected);
    ListsFixture s;
    const Json body = js(answer.toUtf8().constData());
    s.fake.on("GET", kApi + "/content/today", [body](const FakeRequest&) { return FakeResponse::ok(body); });
    TodayController& today = todayProvider(*s.scope);
    await(today.fetch());
    QCOMPARE(today.state().todayList.size(), holders);
    QCOMPARE(today.selectedId(), selected);
    if (selected.isEmpty()) QCOMPARE(today.state().todayList[0].content, ContentInfo{});
    QVERIFY(!s.only(kApi + "/content/today").query.hasQueryItem("pocket"));
  }

  void todayFailureLogsAndKeeps() {
    ListsFixture s;
    s.fake.on("GET", kApi + "/content/today", [](const FakeRequest&) {
      return FakeResponse::ok(js("{'contents':[{'id':'t1','user_id':'1001'}]}"));
    });
    TodayController& today = todayProvider(*s.scope);
    await(today.fetch());
    // Registering the same path again replaces the earlier answer, so the next fetch fails.
    s.fake.on("GET", kApi + "/content/today",
              [](const FakeRequest&) { return FakeResponse::error(500, 500, "server_error"); });
    // Has to be set before the fetch. It also makes the test fail if the warning never appears.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[today\\] 拉取今日记录列表失败: "));
    await(today.fetch());
    // The failed fetch leaves the day from the first one in place.
    QCOMPARE(today.selectedId(), QStringLiteral("t1"));
  }

  // The first user's day is shown; a second fetch waits while the user changes. The change
  // clears the day at once, and the late answer for the first user is dropped.
  void userSwitchDuringATodayFetch() {
    ListsFixture s;
    bool hold = false;
    s.fake.on("GET", kApi + "/content/today", [&hold](const FakeRequest&) {
      const FakeResponse answer = FakeResponse::ok(js("{'contents':[{'id':'t1','user_id':'1001'}]}"));
      // `hold` is read at each request, so the first fetch is answered at once and the second is
      // kept back.
      return hold ? FakeResponse::held("today", answer) : answer;
    });
    TodayController& today = todayProvider(*s.scope);
    await(today.fetch());
    QCOMPARE(today.selectedId(), QStringLiteral("t1"));
    hold = true;
    const auto done = start(today.fetch());
    // Waits until the request has reached the service; otherwise the user could change before
    // anything was under way.
    QTRY_COMPARE(s.fake.heldCount("today"), 1);
    s.signOut();
    s.signIn("2002");
    QCOMPARE(today.state(), TodayState{});
    s.fake.release("today");
    QTRY_VERIFY(*done);
    // The released answer carries "t1" again, so applying it would show up as a state that differs
    // from the default.
    QCOMPARE(today.state(), TodayState{});
  }
};

QTEST_GUILESS_MAIN(TestOwnWall)
#include "tst_own_wall.moc"
