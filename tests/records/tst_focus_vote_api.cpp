// Shared matters, focus sessions and votes against the loopback fake service.
#include "core/http/api_exception.h"
#include "features/editor/data/focus_api.h"
#include "features/editor/data/vote_api.h"
#include "service_fixture.h"

#include <QtTest>

#include <ctime>

using namespace quarn;
using namespace quarn::test;

// Lets Json be a column type for addColumn and QFETCH. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(Json)

namespace {
const QString kApi = QStringLiteral("/api/v1");
}

// Each test registers answers on the fake service, awaits the real API call and then checks both
// the decoded result and the request that was sent. Most answers are deliberately odd, to fix
// where the decoding drops an entry, falls back to an empty value or fails the call.
class TestFocusVoteApi : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase() {
    // Fixes local time at UTC+8 for the local-to-UTC checks below. tzset makes the C library take
    // up the changed variable.
    qputenv("TZ", "Asia/Shanghai");
    tzset();
  }

  void spaceMatters_data() {
    QTest::addColumn<Json>("answer");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("closed one dropped")
        << js("{'matters':[{'matter_id':'m1','closed':true},{'matter_id':'m2','kind':1,'closed':false}]}")
        << QStringList{"m2"};
    // The text 'true' does not count as closed, so the matter stays in the list.
    QTest::newRow("closed must be the boolean")
        << js("{'matters':[{'matter_id':'m1','closed':'true'}]}") << QStringList{"m1"};
    // The entry with just a title is dropped, while the numeric id 7 is kept and becomes the text
    // "7".
    QTest::newRow("no id dropped") << js("{'matters':[{'title':'x'},{'matter_id':7}]}") << QStringList{"7"};
    QTest::newRow("non-objects skipped") << js("{'matters':[3,'m',{'matter_id':'m3'}]}") << QStringList{"m3"};
    // An answer of the wrong shape gives an empty list, not an error; the next row does the same
    // one level down.
    QTest::newRow("bare list") << js("[{'matter_id':'m1'}]") << QStringList{};
    QTest::newRow("matters not a list") << js("{'matters':{'matter_id':'m1'}}") << QStringList{};
  }
  void spaceMatters() {
    QFETCH(Json, answer);
    QFETCH(QStringList, ids);
    ServiceFixture s;
    s.fake.on("GET", kApi + "/content/matters",
              [answer](const FakeRequest&) { return FakeResponse::ok(answer); });
    QStringList got;
    for (const SpaceMatter& m : await(focusApiProvider(*s.scope).spaceMatters("t+1"))) got << m.id;
    QCOMPARE(got, ids);
    // The plus sign shows that the query value is escaped: sent raw, it could be read back as a
    // space.
    QCOMPARE(s.only(kApi + "/content/matters").queryValue("team_id"), QStringLiteral("t+1"));
  }

  // The counterpart to the skipped entries above: a kind sent as text throws, and the well-formed
  // m1 is not returned either.
  void mistypedMatterFailsTheCall() {
    ServiceFixture s;
    s.fake.on("GET", kApi + "/content/matters", [](const FakeRequest&) {
      return FakeResponse::ok(js("{'matters':[{'matter_id':'m1'},{'matter_id':'m2','kind':'1'}]}"));
    });
    QVERIFY_THROWS_EXCEPTION(ApiException, await(focusApiProvider(*s.scope).spaceMatters("t1")));
  }

  void createFocusMatter_data() {
    QTest::addColumn<Json>("answer");
    QTest::addColumn<QString>("id");
    QTest::newRow("text id") << js("{'id':'r5'}") << "r5";
    QTest::newRow("numeric id") << js("{'id':42}") << "42";
    // An answer without a usable id reads as an empty text and does not throw, so callers have to
    // check for it.
    QTest::newRow("no id") << js("{}") << "";
    QTest::newRow("not an object") << js("['r5']") << "";
  }
  void createFocusMatter() {
    QFETCH(Json, answer);
    QFETCH(QString, id);
    ServiceFixture s;
    s.fake.on("POST", kApi + "/content", [answer](const FakeRequest&) { return FakeResponse::ok(answer); });
    QCOMPARE(await(focusApiProvider(*s.scope).createFocusMatter("t1", "Deep work")), id);
    // Comparing the dumped text is stricter than comparing values, since 3 and 3.0 are equal as
    // JSON numbers but print differently. An extra key in the body would show as well.
    QCOMPARE(QString::fromStdString(s.only(kApi + "/content").json().dump()),
             QString::fromStdString(
                 js("{'team_id':'t1','content':'Deep work','joinable':true,'matter_kind':3,'permissions':1}")
                     .dump()));
  }

  void enter_data() {
    QTest::addColumn<Json>("answer");
    QTest::addColumn<QString>("until");  // UTC, "" for none
    // 10:25 at +08:00 is 02:25 in UTC. The other rows give no end time, even the plain number:
    // only a readable date text counts.
    QTest::newRow("offset") << js("{'until':'2026-04-01T10:25:00+08:00'}") << "2026-04-01T02:25:00Z";
    QTest::newRow("missing") << js("{}") << "";
    QTest::newRow("number") << js("{'until':1700000000}") << "";
    QTest::newRow("unparsable") << js("{'until':'in 25 minutes'}") << "";
    QTest::newRow("not an object") << js("[]") << "";
  }
  void enter() {
    QFETCH(Json, answer);
    QFETCH(QString, until);
    ServiceFixture s;
    s.fake.on("POST", kApi + "/focus/enter",
              [answer](const FakeRequest&) { return FakeResponse::ok(answer); });
    const std::optional<QDateTime> end = await(focusApiProvider(*s.scope).enter("m1", 25, "Ann"));
    // An empty expected text stands for "no end time", so the optional must be filled exactly when
    // the row has one.
    QCOMPARE(end.has_value(), !until.isEmpty());
    if (end) {
      QCOMPARE(end->timeSpec(), Qt::LocalTime);
      // The result is in local time, so it is turned back to UTC to compare with the row.
      QCOMPARE(end->toUTC().toString(Qt::ISODate), until);
    }
    QCOMPARE(QString::fromStdString(s.only(kApi + "/focus/enter").json().dump()),
             QString::fromStdString(js("{'matter_id':'m1','name':'Ann','minutes':25}").dump()));
  }

  void presenceAndParticipants() {
    ServiceFixture s;
    // The clock is fixed because an entry whose end can't be read takes the current time, which is
    // checked below.
    s.tp.clock->setNow(QDateTime(QDate(2026, 4, 1), QTime(2, 0), Qt::UTC));
    s.fake.on("GET", kApi + "/focus/present", [](const FakeRequest&) {
      return FakeResponse::ok(
          js("{'present':[{'user_id':5,'name':'Ann','until':'2026-04-01T02:30:00Z'},"
             "'x',{'user_id':'6','until':'later'}]}"));
    });
    s.fake.on("GET", kApi + "/participate", [](const FakeRequest&) {
      return FakeResponse::ok(js("{'participants':[{'user_id':7},{'user_id':''},{},'8',{'user_id':'9'}]}"));
    });
    FocusApi& api = focusApiProvider(*s.scope);
    const QList<FocusPresent> present = await(api.present("m/1"));
    // Three entries came in: 'x' is skipped as it is no object, while the user with the unreadable
    // end time 'later' stays in the list.
    QCOMPARE(present.size(), 2);
    QCOMPARE(present[0].userId, QStringLiteral("5"));
    QCOMPARE(present[1].until, s.tp.clock->now().toLocalTime());  // unreadable: the time of reading
    QCOMPARE(s.only(kApi + "/focus/present").queryValue("matter_id"), QStringLiteral("m/1"));
    // Of five entries two remain: the number 7 as text and '9'. The empty id, the empty object and
    // the bare '8' are dropped.
    QCOMPARE(await(api.participants("m1")), (QStringList{"7", "9"}));

    // Registering the same route again replaces its answer for the calls that follow.
    s.fake.on("GET", kApi + "/focus/present",
              [](const FakeRequest&) { return FakeResponse::ok(js("{'present':3}")); });
    QVERIFY(await(api.present("m1")).isEmpty());
  }

  void joinAndClose() {
    ServiceFixture s;
    s.tp.clock->setNow(QDateTime(QDate(2026, 4, 1), QTime(2, 0), Qt::UTC));
    // One prefix route answers the posts to participate, matter-close and leave, because their
    // answers carry nothing this test reads.
    s.fake.onPrefix("POST", kApi + "/", [](const FakeRequest&) { return FakeResponse::ok(Json::object()); });
    FocusApi& api = focusApiProvider(*s.scope);
    SpaceMatter m;
    m.id = "m1";
    m.teamId = "t1";
    // The matter has no creation time yet, so the time stamp comes from the clock set above: 02:00
    // UTC.
    await(api.join(m));  // no creation time: now, in UTC
    m.createdTime = QDateTime(QDate(2026, 3, 30), QTime(18, 0), Qt::LocalTime);
    await(api.join(m));
    await(api.closeMatter(m));
    // The two joins were awaited one after the other, so index 0 is the one without a creation
    // time and index 1 the one with it.
    const QList<FakeRequest> joins = s.fake.requestsTo(kApi + "/participate");
    QCOMPARE(
        QString::fromStdString(joins[0].json().dump()),
        QString::fromStdString(
            js("{'content_id':'m1','team_id':'t1','content_time_stamp':'2026-04-01T02:00:00.000Z'}").dump()));
    // 18:00 on 30 March in UTC+8 goes out as 10:00 UTC, with milliseconds and a Z.
    QCOMPARE(joins[1].json()["content_time_stamp"], Json("2026-03-30T10:00:00.000Z"));
    QCOMPARE(QString::fromStdString(s.only(kApi + "/content/matter-close").json().dump()),
             QString::fromStdString(js("{'team_id':'t1','id':'m1'}").dump()));
    await(api.leave("m1"));
    QCOMPARE(s.only(kApi + "/focus/leave").json(), js("{'matter_id':'m1'}"));
  }

  void joinedAndRecords() {
    ServiceFixture s;
    FocusApi& api = focusApiProvider(*s.scope);
    Json joined = js("{'joined':true}");
    // The handler captures the variable by reference, so assigning a new value below changes the
    // next answer without a new route.
    s.fake.on("GET", kApi + "/participate/joined",
              [&joined](const FakeRequest&) { return FakeResponse::ok(joined); });
    QVERIFY(await(api.joined("m1")));
    joined = js("{'joined':'true'}");
    // Only the boolean true means joined; neither the text 'true' nor a bare list holding true
    // does, and neither of them throws.
    QVERIFY(!await(api.joined("m1")));
    joined = js("[true]");
    QVERIFY(!await(api.joined("m1")));

    Json records = js("{'records':[{'id':'r1'},3]}");
    s.fake.on("GET", kApi + "/content/matter-records",
              [&records](const FakeRequest&) { return FakeResponse::ok(records); });
    // Records are not filtered or checked one by one: the stray 3 comes through next to the
    // object.
    QCOMPARE(await(api.matterRecords("m+1")), js("[{'id':'r1'},3]"));  // as it is
    QCOMPARE(s.fake.requestsTo(kApi + "/content/matter-records")[0].queryValue("id"), QStringLiteral("m+1"));
    records = js("{'records':'none'}");
    QCOMPARE(await(api.matterRecords("m1")), Json::array());
    // Records nested 50,000 deep never exist: the call fails as an unreadable answer.
    s.fake.on("GET", kApi + "/content/matter-records", [](const FakeRequest&) {
      // The body is written as raw bytes, so the deep nesting meets the parser of the code under
      // test and not the test's own JSON values.
      return FakeResponse::raw(200, "{\"records\":[" + QByteArray(50000, '[') + QByteArray(50000, ']') + "]}",
                               "application/json");
    });
    try {
      await(api.matterRecords("m1"));
      // Reached only if the call did not throw.
      QFAIL("records nested 50,000 deep were read");
    } catch (const ApiException& e) {
      // The parse failure has to surface as the ApiException callers already handle, with code -1.
      QCOMPARE(e.code, -1);
    }
  }

  void votes() {
    ServiceFixture s;
    VoteApi& api = voteApiProvider(*s.scope);
    Json tally = js("{'counts':{'o0':2,'o1':1},'total':3,'mine':'o0','closed':false}");
    s.fake.on("GET", kApi + "/vote", [&tally](const FakeRequest&) { return FakeResponse::ok(tally); });
    // A null body is enough for a cast: its result is not read.
    s.fake.on("POST", kApi + "/vote", [](const FakeRequest&) { return FakeResponse::ok(Json()); });
    const VoteTally t = await(api.tally("r/1"));
    QCOMPARE(t.counts.value("o0"), 2);
    QCOMPARE(t.mine, QStringLiteral("o0"));
    QCOMPARE(s.only(kApi + "/vote").queryValue("content_id"), QStringLiteral("r/1"));
    tally = js("'closed'");
    // An answer that is no object gives an empty tally, whereas the count '2' sent as text below
    // throws.
    QCOMPARE(await(api.tally("r1")), VoteTally{});
    tally = js("{'counts':{'o0':'2'}}");
    QVERIFY_THROWS_EXCEPTION(ApiException, await(api.tally("r1")));

    await(api.cast("r1", "o1"));
    // Reading and casting share one path, and three reads came before the cast, so the requests
    // are picked by method.
    const QList<FakeRequest> posts = [&] {
      QList<FakeRequest> out;
      for (const FakeRequest& r : s.fake.requestsTo(kApi + "/vote"))
        if (r.method == "POST") out << r;
      return out;
    }();
    QCOMPARE(posts.size(), 1);
    QCOMPARE(QString::fromStdString(posts[0].json().dump()),
             QString::fromStdString(js("{'content_id':'r1','option_key':'o1'}").dump()));
  }

  // A refusal by the service is not swallowed: its key reaches the caller in errKey, where it can
  // be told apart from other errors.
  void failuresReachTheCaller() {
    ServiceFixture s;
    s.fake.on("POST", kApi + "/vote",
              [](const FakeRequest&) { return FakeResponse::error(400, 40001, "poll_closed"); });
    try {
      await(voteApiProvider(*s.scope).cast("r1", "o1"));
      QFAIL("no error");
    } catch (const ApiException& e) {
      QCOMPARE(e.errKey, std::optional<QString>("poll_closed"));
    }
  }
};

QTEST_MAIN(TestFocusVoteApi)
#include "tst_focus_vote_api.moc"
