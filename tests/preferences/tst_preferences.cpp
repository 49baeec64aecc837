// The user's preferences: the model, the service calls and the holder against the fake service.
#include "await_task.h"
#include "core/auth/auth_storage.h"
#include "core/state/root_scope.h"
#include "fake_service.h"
#include "features/auth/auth_controller.h"
#include "features/preferences/preferences_controller.h"
#include "features/user/user_api.h"
#include "test_platform.h"

#include <QtTest>

using namespace quarn;
using test::FakeRequest;
using test::FakeResponse;
using test::Json;

namespace {

// Runs the preferences model on plain JSON, and the preferences holder in a real RootScope that
// talks to a scripted fake service. A test scripts the GET and PUT answers, builds the holder
// through prefs(), which starts the fetch when signed in, and then acts on it. It checks the
// holder's state, the logged messages and the requests the fake recorded. Scripts and expected
// messages have to be in place before the step that triggers them. Waiting goes through the event
// loop, so a check made before any wait sees the state before any answer.
const QString kPrefs = QStringLiteral("/api/v1/user/preferences");
const QString kSignOut = QStringLiteral("/api/v1/auth/sign-out");

// Lets JSON be written without escaped quotes: {'user_id':7} becomes {"user_id":7}. Every single
// quote is replaced, so the text itself can't contain an apostrophe.
QByteArray q(const char* text) {
  return QByteArray(text).replace('\'', '"');
}

// A scope over fakes talking to the fake service; signed in unless told otherwise.
struct Fixture {
  // Members are destroyed in reverse order, so the scope goes before the fake service and the
  // platform it was built on.
  test::TestPlatform tp;
  test::FakeService fake;
  std::unique_ptr<RootScope> scope;
  // What the fake stores, changed by each PUT.
  Json stored = Json::object();

  // The scope is built last, so the service address, the tokens and the default handlers are in
  // place before anything in it can run.
  explicit Fixture(bool signedIn = true) {
    if (!fake.start()) qFatal("fake service did not start");
    tp.env[QStringLiteral("QUARN_SERVICE_URL")] = fake.endpoint();
    if (signedIn) {
      tp.secureStore->values[AuthStorage::accessKey()] = QStringLiteral("access-1");
      tp.secureStore->values[AuthStorage::refreshKey()] = QStringLiteral("refresh-1");
    }
    // Merges the body into `stored` key by key and answers with the whole result: a PUT of
    // is_always_on_top and then one of is_close_in_hide leave both keys. The handler captures
    // `this`, so a Fixture has to stay where it was built.
    fake.on(QStringLiteral("PUT"), kPrefs, [this](const FakeRequest& r) {
      const Json body = r.json();
      for (auto it = body.begin(); it != body.end(); ++it) stored[it.key()] = it.value();
      return FakeResponse::ok(stored);
    });
    fake.on(QStringLiteral("POST"), kSignOut, [](const FakeRequest&) { return FakeResponse::ok(nullptr); });
    scope = std::make_unique<RootScope>(tp.platform());
  }
  PreferencesController& prefs() { return preferencesProvider(*scope); }
  AuthController& auth() { return authControllerProvider(*scope); }
  // GET and PUT share one path, so the log is filtered by method. The order is kept, which lets
  // tests compare the sequence of writes.
  QList<Json> putBodies() const {
    QList<Json> bodies;
    for (const FakeRequest& r : fake.requestsTo(kPrefs))
      if (r.method == QLatin1String("PUT")) bodies << r.json();
    return bodies;
  }
  // Builds the holder and lets its start-up fetch finish.
  void settle() {
    prefs();
    QTRY_COMPARE(fake.countOf(QStringLiteral("GET"), kPrefs), 1);
    // The count rises when the request reaches the fake, not when its answer has been applied. The
    // short wait leaves time for the latter.
    QTest::qWait(20);
  }
};

}  // namespace

// Needed for FakeResponse to be a test data column. The macro has to stand outside any namespace,
// hence the full name.
Q_DECLARE_METATYPE(quarn::test::FakeResponse)

class TestPreferences : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // A missing or null field takes its default, while a field of the wrong type makes the whole
  // object unreadable. In rows with readable = false the last three columns are fillers that are
  // never compared.
  void fromJson_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<bool>("onTop");
    QTest::addColumn<bool>("closeInHide");
    QTest::addColumn<bool>("switchEffect");
    QTest::newRow("empty: defaults") << q("{}") << true << false << true << true;
    QTest::newRow("nulls: defaults") << q("{'is_always_on_top':null,'is_close_in_hide':null,'user_id':null}")
                                     << true << false << true << true;
    QTest::newRow("values kept")
        << q("{'is_always_on_top':true,'is_close_in_hide':false,'is_switch_effect':false}") << true << true
        << false << false;
    // Numbers aren't converted: 1 is refused rather than read as true.
    QTest::newRow("switch effect as 1") << q("{'is_switch_effect':1}") << false << false << true << true;
    QTest::newRow("on top as text") << q("{'is_always_on_top':'true'}") << false << false << true << true;
    QTest::newRow("a reminder as 0") << q("{'like_reminder':0}") << false << false << true << true;
    QTest::newRow("user id as number") << q("{'user_id':7}") << false << false << true << true;
    // The top level has to be an object, so even an empty list is refused.
    QTest::newRow("a list") << q("[]") << false << false << true << true;
  }
  void fromJson() {
    QFETCH(QByteArray, json);
    QFETCH(bool, readable);
    const Json parsed = Json::parse(json.toStdString());
    if (!readable) {
      QVERIFY_THROWS_EXCEPTION(JsonReadError, UserPreferences::fromJson(parsed));
      return;
    }
    const UserPreferences p = UserPreferences::fromJson(parsed);
    QTEST(p.isAlwaysOnTop, "onTop");
    QTEST(p.isCloseInHide, "closeInHide");
    QTEST(p.isSwitchEffect, "switchEffect");
    // No readable row mentions these four flags, so each must come out as its default, true.
    QVERIFY(p.notification && p.likeReminder && p.commentReminder && p.followMessageReminder);
  }

  void toJsonWritesTheEightKeysInOrder() {
    UserPreferences p = UserPreferences::fromJson(
        Json::parse(q("{'is_switch_effect':false,'user_id':'1001','like_reminder':false}").toStdString()));
    // The first argument sets isAlwaysOnTop. The two false values read above must survive the
    // copy.
    p = p.copyWith(true);
    // Comparing the dumped text, not parsed values, also pins the key order: user_id comes first,
    // where an alphabetical order would start with comment_reminder.
    QCOMPARE(QByteArray::fromStdString(p.toJson().dump()),
             q("{'user_id':'1001','notification':true,'like_reminder':false,'comment_reminder':true,"
               "'follow_message_reminder':true,'is_always_on_top':true,'is_close_in_hide':true,"
               "'is_switch_effect':false}"));
    QCOMPARE(UserPreferences::fromJson(p.toJson()), p);
  }

  void fetchReplacesTheDefaults() {
    Fixture f;
    f.fake.on(QStringLiteral("GET"), kPrefs, [](const FakeRequest&) {
      return FakeResponse::ok({{"user_id", "1001"}, {"is_always_on_top", true}, {"is_switch_effect", false}});
    });
    // The event loop hasn't run since the holder was built, so the defaults must be there before
    // the answer.
    QCOMPARE(f.prefs().state(), UserPreferences{});
    QTRY_VERIFY(f.prefs().isAlwaysOnTop());
    QVERIFY(!f.prefs().isSwitchEffect());
    // The answer leaves this key out, so the default, true, remains.
    QVERIFY(f.prefs().isCloseInHide());
    QCOMPARE(f.prefs().state().userId, QStringLiteral("1001"));
    QCOMPARE(f.fake.requestsTo(kPrefs).first().header("authorization"),
             std::optional<QByteArray>("Bearer access-1"));
  }

  void failedFetchKeepsTheDefaultsAndLogs_data() {
    // Covers both ways to fail: an answer that arrives but has a number where a flag belongs, and
    // an error from the service.
    QTest::addColumn<FakeResponse>("answer");
    QTest::newRow("unreadable") << FakeResponse::ok({{"is_switch_effect", 1}});
    QTest::newRow("server error") << FakeResponse::error(500, 500, QStringLiteral("internal_error"));
  }
  void failedFetchKeepsTheDefaultsAndLogs() {
    QFETCH(FakeResponse, answer);
    Fixture f;
    f.fake.on(QStringLiteral("GET"), kPrefs, [answer](const FakeRequest&) { return answer; });
    // Registered before the fetch starts. The test also fails if this message never appears.
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("^\\[preferences\\] 拉取偏好失败,保持默认值: .+")));
    f.settle();
    QCOMPARE(f.prefs().state(), UserPreferences{});
  }

  void eachSetterChangesAtOnceAndWritesItsFlagAlone() {
    Fixture f;
    f.fake.on(QStringLiteral("GET"), kPrefs,
              [](const FakeRequest&) { return FakeResponse::ok(Json::object()); });
    f.settle();
    PreferencesController& p = f.prefs();
    // A QCoro task starts running when called, so the local change is made before the first
    // suspension. The task is kept and awaited only after the check.
    QCoro::Task<void> a = p.setAlwaysOnTop(true);
    QVERIFY(p.isAlwaysOnTop());  // before any answer
    test::await(std::move(a));
    test::await(p.setCloseInHide(false));
    test::await(p.setSwitchEffect(false));
    // One key per body: a write must not carry the other flags along.
    QCOMPARE(f.putBodies(), (QList<Json>{Json{{"is_always_on_top", true}}, Json{{"is_close_in_hide", false}},
                                         Json{{"is_switch_effect", false}}}));
    QVERIFY(p.isAlwaysOnTop() && !p.isCloseInHide() && !p.isSwitchEffect());
  }

  void failedWriteKeepsTheLocalValueAndLogs() {
    Fixture f;
    f.fake.on(QStringLiteral("GET"), kPrefs,
              [](const FakeRequest&) { return FakeResponse::ok(Json::object()); });
    f.settle();
    // Replaces the fixture's PUT handler, so the write below is refused.
    f.fake.on(QStringLiteral("PUT"), kPrefs, [](const FakeRequest&) {
      return FakeResponse::error(503, 503, QStringLiteral("unavailable"));
    });
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral(
                             "^\\[preferences\\] 落库 isSwitchEffect 失败\\(本地已乐观更新\\): .+")));
    // The failed write shows only in the log: the task still finishes and the flag isn't rolled
    // back to true.
    test::await(f.prefs().setSwitchEffect(false));
    QVERIFY(!f.prefs().isSwitchEffect());
  }

  // A flag changed while the fetch was on its way keeps its local value; the rest comes from the answer.
  void aChangeMadeDuringTheFetchSurvivesItsAnswer() {
    Fixture f;
    f.fake.on(QStringLiteral("GET"), kPrefs, [](const FakeRequest&) {
      // On top is answered as false, so a true seen later can only be the local choice. The other
      // two flags differ from their defaults, which makes the arrival of the answer visible.
      return FakeResponse::held(QStringLiteral("get"), FakeResponse::ok({{"is_always_on_top", false},
                                                                         {"is_switch_effect", false},
                                                                         {"is_close_in_hide", false}}));
    });
    f.prefs();
    QTRY_COMPARE(f.fake.heldCount(QStringLiteral("get")), 1);
    // This write is sent and answered in full while the GET is still held. The local change must
    // therefore outlast its own write, until the fetch is done.
    test::await(f.prefs().setAlwaysOnTop(true));
    QVERIFY(f.fake.release(QStringLiteral("get")));
    // The switch effect turning false shows that the answer has been applied. Only after that does
    // the next check prove anything.
    QTRY_VERIFY(!f.prefs().isSwitchEffect());
    QVERIFY(f.prefs().isAlwaysOnTop());
    QVERIFY(!f.prefs().isCloseInHide());
  }

  // The second write starts only after the first has been answered, so the service keeps the last choice.
  void writesGoOutOneAfterAnother() {
    Fixture f;
    f.fake.on(QStringLiteral("GET"), kPrefs,
              [](const FakeRequest&) { return FakeResponse::ok(Json::object()); });
    f.settle();
    // Shared with the handler. std::exchange below yields true once, so the first PUT is held and
    // later ones are answered at once.
    auto first = std::make_shared<bool>(true);
    f.fake.on(QStringLiteral("PUT"), kPrefs, [&f, first](const FakeRequest& r) {
      const Json body = r.json();
      // Stored on arrival, before the answer is held, so `stored` ends with whichever write
      // reached the service last.
      for (auto it = body.begin(); it != body.end(); ++it) f.stored[it.key()] = it.value();
      FakeResponse answer = FakeResponse::ok(nullptr);
      if (std::exchange(*first, false)) return FakeResponse::held(QStringLiteral("put"), answer);
      return answer;
    });
    QCoro::Task<void> a = f.prefs().setAlwaysOnTop(true);
    QCoro::Task<void> b = f.prefs().setAlwaysOnTop(false);
    QTRY_COMPARE(f.fake.heldCount(QStringLiteral("put")), 1);
    // Gives a second write sent too early the time to show up in the log.
    QTest::qWait(100);
    QCOMPARE(f.putBodies().size(), 1);  // the second waits for the first answer
    QVERIFY(f.fake.release(QStringLiteral("put")));
    test::await(std::move(a));
    test::await(std::move(b));
    QCOMPARE(f.putBodies(),
             (QList<Json>{Json{{"is_always_on_top", true}}, Json{{"is_always_on_top", false}}}));
    QCOMPARE(f.stored["is_always_on_top"], Json(false));
    QVERIFY(!f.prefs().isAlwaysOnTop());
  }

  // Signed out, nothing is requested (a token-less 401 would sign out and renew the QR code).
  void withoutATokenNothingIsRequested() {
    Fixture f(false);
    f.prefs();
    // Reaching this status means the start-up check has ended without a token.
    QTRY_COMPARE(f.auth().userLoginStatus(), UserLoginStatus::inputPhone);
    // The write fails without a request being made, yet it is logged like any other failed write.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^\\[preferences\\] 落库 isCloseInHide 失败.+")));
    test::await(f.prefs().setCloseInHide(false));
    // Lets a stray request arrive before the counts below are compared with zero.
    QTest::qWait(50);
    QVERIFY(!f.prefs().isCloseInHide());
    QCOMPARE(f.fake.requestsTo(kPrefs).size(), 0);
    QCOMPARE(f.fake.requestsTo(kSignOut).size(), 0);
    QCOMPARE(f.auth().userLoginStatus(), UserLoginStatus::inputPhone);
  }

  // Each sign-in loads that account's preferences; a sign-out puts the defaults back, so the next
  // account never keeps the previous one's, also when its own fetch fails or comes too late.
  void eachAccountGetsItsOwnPreferences_data() {
    QTest::addColumn<QString>("secondAnswer");  // "ok", "fails", "late" (A's answer after B signed in)
    QTest::newRow("the next account's own values") << "ok";
    QTest::newRow("the next account's fetch fails") << "fails";
    QTest::newRow("the first account's answer arrives late") << "late";
  }
  void eachAccountGetsItsOwnPreferences() {
    QFETCH(QString, secondAnswer);
    Fixture f(false);
    // Read by the handler through a reference. While it is "a", account A is answered at once; in
    // the "late" case, switching it to "b" makes A's next fetch be held.
    QString holder = QStringLiteral("a");
    f.fake.on(QStringLiteral("GET"), kPrefs, [&holder, secondAnswer](const FakeRequest& r) {
      // The answer is chosen by the token sent, not by the request's position, so a fetch made
      // with the wrong account's token would bring the wrong values.
      const bool first = r.header("authorization") == std::optional<QByteArray>("Bearer access-a");
      const FakeResponse a =
          FakeResponse::ok({{"user_id", "a"}, {"is_always_on_top", true}, {"is_switch_effect", false}});
      if (first)
        return secondAnswer == QLatin1String("late") && holder == QLatin1String("b")
                   ? FakeResponse::held(QStringLiteral("a"), a)
                   : a;
      if (secondAnswer == QLatin1String("fails"))
        return FakeResponse::error(500, 500, QStringLiteral("internal_error"));
      return FakeResponse::ok({{"user_id", "b"}, {"is_close_in_hide", false}});
    });
    f.prefs();
    QTRY_COMPARE(f.auth().userLoginStatus(), UserLoginStatus::inputPhone);
    QTest::qWait(30);
    QCOMPARE(f.fake.requestsTo(kPrefs).size(), 0);  // nobody to ask for

    f.tp.secureStore->values[AuthStorage::accessKey()] = QStringLiteral("access-a");
    f.tp.secureStore->values[AuthStorage::refreshKey()] = QStringLiteral("refresh-a");
    // Reading the tokens again from the store stands in for a sign-in, and the holder must react
    // by fetching.
    test::await(f.auth().loadToken());
    QTRY_VERIFY(f.prefs().isAlwaysOnTop());
    QVERIFY(!f.prefs().isSwitchEffect());
    QCOMPARE(f.fake.requestsTo(kPrefs).size(), 1);

    if (secondAnswer == QLatin1String("late")) {
      // A's second fetch (a refetch) is still out when A signs out and B signs in.
      holder = QStringLiteral("b");
      // Sent while A is still signed in, so it carries A's token and is held under "a".
      f.prefs().fetch();
      QTRY_COMPARE(f.fake.heldCount(QStringLiteral("a")), 1);
    }
    QVERIFY(test::await(f.auth().logout()));
    // The defaults must be back as soon as logout() has finished, before B's token exists.
    QCOMPARE(f.prefs().state(), UserPreferences{});
    f.tp.secureStore->values[AuthStorage::accessKey()] = QStringLiteral("access-b");
    f.tp.secureStore->values[AuthStorage::refreshKey()] = QStringLiteral("refresh-b");
    if (secondAnswer == QLatin1String("fails"))
      QTest::ignoreMessage(
          QtWarningMsg, QRegularExpression(QStringLiteral("^\\[preferences\\] 拉取偏好失败,保持默认值: .+")));
    test::await(f.auth().loadToken());
    // In the "late" case there are three requests: A's first fetch, A's refetch and B's. Otherwise
    // there are two, one per account.
    QTRY_COMPARE(f.fake.requestsTo(kPrefs).size(), secondAnswer == QLatin1String("late") ? 3 : 2);
    QTest::qWait(30);
    if (secondAnswer == QLatin1String("late")) {
      // By now B's answer has been applied. If A's were still accepted, on top would turn true and
      // the switch effect false, which the checks below rule out.
      QVERIFY(f.fake.release(QStringLiteral("a")));
      QTest::qWait(50);
    }
    QVERIFY(!f.prefs().isAlwaysOnTop());
    QVERIFY(f.prefs().isSwitchEffect());
    // B's answer sets this to false. When B's fetch fails, the default, true, stays.
    QCOMPARE(f.prefs().isCloseInHide(), secondAnswer == QLatin1String("fails"));
  }

  // A write still queued when its account signs out is never sent, also not for the next account.
  void aWriteWaitingAtSignOutIsDropped() {
    Fixture f;
    f.fake.on(QStringLiteral("GET"), kPrefs,
              [](const FakeRequest&) { return FakeResponse::ok(Json::object()); });
    f.settle();
    // Waits until the sign-in is complete, so that the logout below ends a real session.
    QTRY_COMPARE(f.auth().userLoginStatus(), UserLoginStatus::main);
    f.fake.on(QStringLiteral("PUT"), kPrefs, [](const FakeRequest&) {
      return FakeResponse::held(QStringLiteral("put"), FakeResponse::ok(nullptr));
    });
    QCoro::Task<void> a = f.prefs().setAlwaysOnTop(true);
    // Queued behind the first write, whose answer is held, so it is still unsent at sign-out.
    QCoro::Task<void> b = f.prefs().setSwitchEffect(false);
    QTRY_COMPARE(f.fake.heldCount(QStringLiteral("put")), 1);
    QVERIFY(test::await(f.auth().logout()));
    // Someone else signs in before the first write is answered.
    f.tp.secureStore->values[AuthStorage::accessKey()] = QStringLiteral("access-2");
    // Dropping a write is logged as information, not as a warning, and names the flag that was
    // dropped.
    QTest::ignoreMessage(QtInfoMsg,
                         QRegularExpression(QStringLiteral("^\\[preferences\\] .*isSwitchEffect$")));
    QVERIFY(f.fake.release(QStringLiteral("put")));
    test::await(std::move(a));
    // The dropped write's task must finish too, or this wait would not end normally.
    test::await(std::move(b));
    QCOMPARE(f.putBodies(), (QList<Json>{Json{{"is_always_on_top", true}}}));
    // The next account starts from the defaults, not from the dropped choice.
    QCOMPARE(f.prefs().state(), UserPreferences{});
  }
};

// A core application is enough: the tests need an event loop but no display. The .moc include is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestPreferences)
#include "tst_preferences.moc"
