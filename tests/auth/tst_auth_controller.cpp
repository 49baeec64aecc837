// The login state and the QR sign-in against the loopback fake service, timed by the manual clock.
#include "core/config/device_info.h"
#include "core/http/http_providers.h"
#include "core/platform/cached_secure_store.h"
#include "core/state/root_scope.h"
#include "core/storage/account_prefs.h"
#include "fake_service.h"
#include "features/auth/auth_controller.h"
#include "features/user/user_info_controller.h"
#include "test_platform.h"

#include <QDir>
#include <QtTest>

#include <qcoro/qcorotask.h>

using namespace quarn;
using namespace std::chrono_literals;
using test::FakeRequest;
using test::FakeResponse;
using test::Json;

namespace {

const QString kCreate = QStringLiteral("/api/v1/auth/qr/create");
const QString kPoll = QStringLiteral("/api/v1/auth/qr/poll");
const QString kSignOut = QStringLiteral("/api/v1/auth/sign-out");

// One scope over fakes, talking to a scripted fake service.
struct Fixture {
  // Declaration order matters: members are destroyed in reverse, so the scope goes first, while
  // the fake service and the test platform it talks to still exist.
  test::TestPlatform tp;
  test::FakeService fake;
  std::unique_ptr<RootScope> scope;

  // `cached`: the secure store as the client builds it, a memory copy over the platform's store.
  explicit Fixture(bool cached = false) {
    if (!fake.start()) qFatal("fake service did not start");
    // The endpoint is known only once the fake has started, and it has to be in the environment
    // before the scope is built on this platform.
    tp.env[QStringLiteral("QUARN_SERVICE_URL")] = fake.endpoint();
    Platform platform = tp.platform();
    // The cache wraps the same store object the tests hold, so the counters on tp.secureStore show
    // only the reads that got past the memory copy.
    if (cached) platform.secureStore = std::make_shared<CachedSecureStore>(tp.secureStore);
    scope = std::make_unique<RootScope>(std::move(platform));
  }
  AuthController& auth() { return authControllerProvider(*scope); }
  int polls() const { return fake.countOf(QStringLiteral("GET"), kPoll); }

  // Scripts the create answer with `id` and the poll answers in order (the last one repeats).
  void script(const QString& id, QList<FakeResponse> answers) {
    // The id is captured by value because the handler runs long after this call has returned.
    // Tests call script a second time to make later create requests answer with another id.
    fake.on(QStringLiteral("POST"), kCreate, [id](const FakeRequest&) {
      return FakeResponse::ok({{"qr_login_id", id.toStdString()}, {"status", 1}});
    });
    // The queue is shared by pointer so that the handler can consume it across calls. Answers A, B
    // are served as A, B, B, B: an entry is taken only while more than one is left. The list must
    // not be empty, since first() needs an element.
    auto queue = std::make_shared<QList<FakeResponse>>(std::move(answers));
    fake.on(QStringLiteral("GET"), kPoll,
            [queue](const FakeRequest&) { return queue->size() > 1 ? queue->takeFirst() : queue->first(); });
  }

  // Starts a QR login and waits until its code is shown.
  QCoro::Task<void> start() {
    QCoro::Task<void> session = auth().startQrSession(QStringLiteral("dev-1"), QStringLiteral("Desk · work"));
    // On failure QTRY_COMPARE executes a bare return, which does not compile in a function
    // returning a task, hence the void lambda. A failed wait is recorded, but the session is still
    // returned to the caller.
    [&] { QTRY_COMPARE(auth().state().qrLoginStatus, 1); }();
    return session;
  }

  // Lets one poll interval pass and waits until its answer has been handled.
  // (The latency report's timer runs beside the poll's wait.)
  void step(const QCoro::Task<void>& session) {
    // Both counts are read before the clock moves, as the baseline for the two waits below. The
    // session must still be polling with its timer set; otherwise no new poll arrives and the
    // first wait times out.
    const int before = polls();
    const int waiting = tp.clock->activeTimers();
    tp.clock->advance(AuthController::kPollInterval);
    QTRY_COMPARE(polls(), before + 1);
    // The poll reaching the service does not mean its answer was handled. Handling is over when
    // the session has ended or its next wait is set, which brings the timer count back to the
    // baseline. Returning sooner would let the next advance run before that timer exists, and a
    // poll would be missed.
    QTRY_VERIFY(session.isReady() || tp.clock->activeTimers() == waiting);
  }

  // Keeps a key that is absent (nullopt) apart from one stored with an empty value.
  std::optional<QString> stored(const char* key) const {
    auto it = tp.secureStore->values.constFind(QString::fromLatin1(key));
    return it == tp.secureStore->values.constEnd() ? std::nullopt : std::optional(*it);
  }
};

Json user(const char* id, const char* avatarBase) {
  Json u = {{"name", "Lin"}, {"avatar", {{"domain", "https://cdn.example"}, {"base_path", avatarBase}}}};
  // A null id leaves the field out altogether instead of sending a JSON null.
  if (id) u["id"] = id;
  return u;
}

// The error a sign-out ends with ("" when it completed); QCoro::waitFor does not pass errors on.
QCoro::Task<QString> logoutError(AuthController* auth) {
  try {
    co_await auth->logout();
  } catch (const std::exception& e) {
    co_return QString::fromUtf8(e.what());
  }
  co_return QString();
}

}  // namespace

class TestAuthController : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // The tokens are QVariant columns so that a row can tell a key that is not stored (an invalid
  // variant) from one stored as an empty string. The two differ for the refresh token: missing
  // means signed out, empty still counts as signed in.
  void loadToken_data() {
    QTest::addColumn<QVariant>("access");
    QTest::addColumn<QVariant>("refresh");
    QTest::addColumn<bool>("failing");
    QTest::addColumn<bool>("signedIn");
    QTest::newRow("nothing stored") << QVariant() << QVariant() << false << false;
    QTest::newRow("empty access token") << QVariant("") << QVariant("r") << false << false;
    QTest::newRow("no refresh token") << QVariant("a") << QVariant() << false << false;
    QTest::newRow("empty refresh token counts") << QVariant("a") << QVariant("") << false << true;
    QTest::newRow("both, even expired") << QVariant("a.b.c") << QVariant("r") << false << true;
    QTest::newRow("unreadable store") << QVariant("a") << QVariant("r") << true << false;
  }
  void loadToken() {
    QFETCH(QVariant, access);
    QFETCH(QVariant, refresh);
    QFETCH(bool, failing);
    QFETCH(bool, signedIn);
    Fixture f;
    if (access.isValid()) f.tp.secureStore->values.insert(QStringLiteral("access_token"), access.toString());
    if (refresh.isValid())
      f.tp.secureStore->values.insert(QStringLiteral("refresh_token"), refresh.toString());
    // The store has to be filled and switched to failing before auth() is first called, because
    // building the controller already starts the reads.
    f.tp.secureStore->failing = failing;
    AuthController& auth = f.auth();
    QCOMPARE(auth.userLoginStatus(), UserLoginStatus::initial);
    // Read right after the holder is built, without being asked: the two tokens' reads and the
    // user id's start with it, before the event loop turns.
    QCOMPARE(f.tp.secureStore->reads, 3);
    QTRY_VERIFY(auth.userLoginStatus() != UserLoginStatus::initial);
    QCOMPARE(auth.userLoginStatus(), signedIn ? UserLoginStatus::main : UserLoginStatus::inputPhone);
    QVERIFY(f.fake.requests().isEmpty());  // tokens are not validated here
  }

  // The start reads the user id after the two tokens. Signed in, it waits for it, so that when
  // the login phase is decided the home screen's snapshots, found through the user id, open
  // without a wait for the platform's store (whose answers come later, as over D-Bus); signed
  // out, the sign-in screen does not wait for it.
  void loadTokenReadsTheUserIdForTheSnapshots_data() {
    QTest::addColumn<bool>("signedIn");
    QTest::newRow("signed in") << true;
    QTest::newRow("signed out") << false;
  }
  void loadTokenReadsTheUserIdForTheSnapshots() {
    QFETCH(bool, signedIn);
    Fixture f(true);
    // Without an access token the refresh token alone does not sign in, so the second row ends at
    // inputPhone although the refresh token and the user id are both stored.
    if (signedIn) f.tp.secureStore->values.insert(QStringLiteral("access_token"), QStringLiteral("a"));
    f.tp.secureStore->values.insert(QStringLiteral("refresh_token"), QStringLiteral("r"));
    f.tp.secureStore->values.insert(QStringLiteral("user_id"), QStringLiteral("u1"));
    f.tp.secureStore->readLatency = 20ms;
    // Holds the number of answered reads at the moment the login phase first leaves initial. Later
    // state changes must not overwrite it, so the watcher fills it only while it is empty.
    std::optional<int> answeredAtDecision;
    f.auth().watch(&f.auth(), [&](const AuthState& s) {
      if (s.userLoginStatus != UserLoginStatus::initial && !answeredAtDecision)
        answeredAtDecision = f.tp.secureStore->readsAnswered;
    });
    QTRY_VERIFY(f.auth().userLoginStatus() != UserLoginStatus::initial);
    QCOMPARE(f.auth().userLoginStatus(), signedIn ? UserLoginStatus::main : UserLoginStatus::inputPhone);
    // Signed in, all three answers are in before the decision. Signed out, only the two tokens'
    // answers are, and the user id's read is still open; the wait further down lets it finish.
    QCOMPARE(answeredAtDecision, std::optional<int>(signedIn ? 3 : 2));
    QCOMPARE(f.tp.secureStore->readKeys,
             (QStringList{QStringLiteral("access_token"), QStringLiteral("refresh_token"),
                          QStringLiteral("user_id")}));
    // The user id is then in the memory copy: no further read of the platform's store.
    QTRY_COMPARE(f.tp.secureStore->readsAnswered, 3);
    QCOMPARE(QCoro::waitFor(signedInUserId(authStorageProvider(*f.scope))), QStringLiteral("u1"));
    QCOMPARE(f.tp.secureStore->reads, 3);
  }

  void firstPollTwoSecondsAfterTheCode() {
    Fixture f;
    // The id holds '+' and '/' on purpose: a '+' sent unescaped in a query can be read back as a
    // space. The comparison at the end shows that the id survives the trip unchanged.
    f.script(QStringLiteral("id+1/x"), {FakeResponse::ok({{"status", 1}})});
    QCoro::Task<void> session = f.start();
    const AuthState& s = f.auth().state();
    QCOMPARE(s.qrLinkId, std::optional<QString>(QStringLiteral("id+1/x")));
    QCOMPARE(s.qrStatus, UserLoginQrStatus::success);
    const Json body = f.fake.requestsTo(kCreate).first().json();
    QCOMPARE(body, (Json{{"device_id", "dev-1"}, {"device_model", "Desk · work"}}));

    // The clock stops 1 ms short of the 2000 ms interval. The clock is manual but the HTTP traffic
    // is real, so the 50 ms of real waiting give a poll sent too early time to arrive and be
    // counted.
    f.tp.clock->advance(1999ms);
    QTest::qWait(50);
    QCOMPARE(f.polls(), 0);
    f.tp.clock->advance(1ms);
    QTRY_COMPARE(f.polls(), 1);
    QCOMPARE(f.fake.requestsTo(kPoll).first().queryValue(QStringLiteral("qr_login_id")),
             QStringLiteral("id+1/x"));
  }

  void createFailureExpiresTheCode() {
    Fixture f;
    f.fake.on(QStringLiteral("POST"), kCreate, [](const FakeRequest&) {
      return FakeResponse::error(500, 500, QStringLiteral("server_error"));
    });
    // The task can be awaited to its end without moving the clock, because a failed create leaves
    // no code to poll for.
    QCoro::waitFor(f.auth().startQrSession(QStringLiteral("d"), QStringLiteral("n")));
    QCOMPARE(f.auth().state().qrStatus, UserLoginQrStatus::failure);
    QCOMPARE(f.auth().state().qrLoginStatus, 0);
    QCOMPARE(f.auth().qrCard(), QStringLiteral("expired"));
  }

  // Each row: the poll answers in order ("500" for a server error, else the JSON body); then the
  // state once they have been handled.
  void pollStatus_data() {
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("qrLoginStatus");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("avatar");
    QTest::addColumn<QString>("storedAccess");
    QTest::addColumn<QString>("storedUserId");
    QTest::addColumn<bool>("ended");
    const QString scanned =
        QString::fromStdString(Json{{"status", 2}, {"user_info", user("7", "a/b.png")}}.dump());
    QTest::newRow("2 with user_info") << QStringList{scanned} << 2 << false << "https://cdn.example/a/b.png"
                                      << ""
                                      << "" << false;
    QTest::newRow("2 without user_info keeps the avatar")
        << QStringList{scanned, R"({"status":2})"} << 2 << false << "https://cdn.example/a/b.png"
        << ""
        << "" << false;
    // The confirmation carries another picture, c.png, yet the expected avatar stays a/b.png:
    // userAvatar comes from the scanned answer, while the confirmed user goes to userInfo.
    QTest::newRow("3 with tokens") << QStringList{scanned, QString::fromStdString(Json{
                                                               {"status", 3},
                                                               {"access_token", "acc"},
                                                               {"refresh_token", "ref"},
                                                               {"user_info",
                                                                user("7", "c.png")}}.dump())}
                                   << 3 << true << "https://cdn.example/a/b.png"
                                   << "acc"
                                   << "7" << true;
    // The refresh token may be empty here but not missing, as the next row shows; this matches
    // what loadToken accepts at the start.
    QTest::newRow("3 with a user without id stores no user id")
        << QStringList{QString::fromStdString(Json{
               {"status", 3},
               {"access_token", "acc"},
               {"refresh_token", ""},
               {"user_info", user(nullptr, "c")}}.dump())}
        << 3 << true << ""
        << "acc"
        << "" << true;
    QTest::newRow("3 without refresh token is ignored")
        << QStringList{R"({"status":3,"access_token":"acc"})"} << 1 << false << ""
        << ""
        << "" << false;
    QTest::newRow("3 without access token is ignored")
        << QStringList{R"({"status":3,"refresh_token":"ref"})"} << 1 << false << ""
        << ""
        << "" << false;
    QTest::newRow("3 with an empty access token is ignored")
        << QStringList{R"({"status":3,"access_token":"","refresh_token":"ref"})"} << 1 << false << ""
        << ""
        << "" << false;
    QTest::newRow("4 asks for a new code") << QStringList{R"({"status":4})"} << 4 << false << ""
                                           << ""
                                           << "" << true;
    // The first four answers must each be skipped without ending the loop: a server error, a
    // status sent as a string, a user with an age of the wrong type, and text that is no JSON. The
    // fifth is valid, so reaching status 2 proves that polling went on past them.
    QTest::newRow("errors and unreadable answers are ignored")
        << QStringList{"500", R"({"status":"2"})", R"({"status":2,"user_info":{"age":"x"}})", "not json",
                       R"({"status":2})"}
        << 2 << false << ""
        << ""
        << "" << false;
    QTest::newRow("0 and 1 keep polling")
        << QStringList{R"({"status":0})", R"({"status":1})"} << 1 << false << ""
        << ""
        << "" << false;
  }
  void pollStatus() {
    QFETCH(QStringList, answers);
    QFETCH(int, qrLoginStatus);
    QFETCH(bool, signedIn);
    QFETCH(QString, avatar);
    QFETCH(QString, storedAccess);
    QFETCH(QString, storedUserId);
    QFETCH(bool, ended);
    Fixture f;
    QList<FakeResponse> responses;
    for (const QString& a : answers) {
      // Rows choose the answer's form by their text: "500" becomes an error, text starting with a
      // brace is parsed and must therefore be valid JSON, and anything else is sent as raw bytes
      // still labelled application/json.
      if (a == QLatin1String("500"))
        responses << FakeResponse::error(500, 500, QStringLiteral("server_error"));
      else if (a.startsWith(u'{'))
        responses << FakeResponse::ok(Json::parse(a.toStdString()));
      else
        responses << FakeResponse::raw(200, a.toUtf8(), "application/json");
    }
    f.script(QStringLiteral("q1"), responses);
    QCoro::Task<void> session = f.start();
    // One step per answer. An answer that ends the session can only stand last in a row, because a
    // further step would wait for a poll that never comes.
    for (int i = 0; i < answers.size(); ++i) f.step(session);

    const AuthState& s = f.auth().state();
    QCOMPARE(s.qrLoginStatus, qrLoginStatus);
    QCOMPARE(s.userLoginStatus == UserLoginStatus::main, signedIn);
    QCOMPARE(s.userAvatar ? s.userAvatar->url() : QString(), avatar);
    // value_or makes a missing key and an empty stored value compare alike, so an empty column
    // means that nothing usable was stored.
    QCOMPARE(f.stored("access_token").value_or(QString()), storedAccess);
    QCOMPARE(f.stored("user_id").value_or(QString()), storedUserId);
    if (signedIn) QVERIFY(s.userInfo);
    QCOMPARE(session.isReady(), ended);
    // The script repeats its last answer, so a live session must send exactly one more poll: a row
    // with five answers ends at six.
    if (!ended) {  // still polling
      f.step(session);
      QCOMPARE(f.polls(), answers.size() + 1);
    }
  }

  // A confirmed sign-in that cannot be stored here (a full disk) ends the code with that
  // reason, not as expired; a new code clears it.
  void aConfirmationThatCannotBeStored() {
    Fixture f;
    f.script(QStringLiteral("q1"), {FakeResponse::ok({{"status", 3},
                                                      {"access_token", "acc"},
                                                      {"refresh_token", "ref"},
                                                      {"user_info", user("7", "c.png")}})});
    // Set before the poll is answered, since the tokens are written while the confirmation is
    // being handled.
    f.tp.secureStore->failWrites = true;
    QCoro::Task<void> session = f.start();
    f.step(session);
    QVERIFY(session.isReady());
    const AuthState& s = f.auth().state();
    QVERIFY(s.qrSaveFailed);
    QVERIFY(f.auth().qrSaveFailed());
    QCOMPARE(s.userLoginStatus == UserLoginStatus::main, false);
    // The card looks the same as for a code that ran out. Only qrSaveFailed tells the two endings
    // apart.
    QCOMPARE(f.auth().qrCard(), QStringLiteral("expired"));
    f.auth().resetQrStatus();
    QVERIFY(!f.auth().qrSaveFailed());
  }

  void expiresAfter150UnansweredPolls() {
    Fixture f;
    // The first poll gets status 1 and the 502 then repeats for the other 149. Failed polls count
    // towards the limit too, so the loop ends after 150 intervals of 2 s, or 300 s on the manual
    // clock.
    f.script(QStringLiteral("q1"),
             {FakeResponse::ok({{"status", 1}}), FakeResponse::error(502, 502, QString())});
    QCoro::Task<void> session = f.start();
    for (int i = 0; i < AuthController::kMaxPolls; ++i) f.step(session);
    QVERIFY(session.isReady());
    QCOMPARE(f.polls(), 150);
    QCOMPARE(f.auth().state().qrLoginStatus, 0);
    QCOMPARE(f.auth().state().qrStatus, UserLoginQrStatus::failure);
    QCOMPARE(f.auth().qrHint(), QStringLiteral("validity"));
    f.tp.clock->advance(10s);
    QCOMPARE(f.polls(), 150);
  }

  void newerLoginOrSignOutEndsTheOlderLoop_data() {
    QTest::addColumn<bool>("signOut");
    QTest::newRow("newer QR login") << false;
    QTest::newRow("sign-out") << true;
  }
  void newerLoginOrSignOutEndsTheOlderLoop() {
    QFETCH(bool, signOut);
    Fixture f;
    // The old code's answer would set status 2 and an avatar, so a poll by the older loop that
    // slipped through would show up in the final state as well as in the request list.
    f.script(QStringLiteral("old"), {FakeResponse::ok({{"status", 2}, {"user_info", user("7", "old.png")}})});
    f.fake.on(QStringLiteral("POST"), kSignOut,
              [](const FakeRequest&) { return FakeResponse::ok(Json::object()); });
    QCoro::Task<void> older = f.start();
    if (signOut) {
      QVERIFY(QCoro::waitFor(f.auth().logout()));
    } else {
      f.script(QStringLiteral("new"), {FakeResponse::ok({{"status", 1}})});
      // Counted while the older loop is waiting. The newer loop adds one timer, and the clock may
      // move only once that timer is set, so that the single advance below wakes both loops.
      const int waiting = f.tp.clock->activeTimers();
      f.auth().resetQrStatus();
      QCoro::Task<void> newer = f.auth().startQrSession(QStringLiteral("d"), QStringLiteral("n"));
      QTRY_COMPARE(f.auth().state().qrLinkId, std::optional<QString>(QStringLiteral("new")));
      QTRY_COMPARE(f.tp.clock->activeTimers(), waiting + 1);
    }
    f.tp.clock->advance(AuthController::kPollInterval);
    QTRY_VERIFY(older.isReady());
    QTest::qWait(50);
    // After a sign-out no poll is expected, and a stray one would carry the id "old" and fail
    // here. After a newer login only that login's polls may appear.
    for (const FakeRequest& r : f.fake.requestsTo(kPoll))
      QCOMPARE(r.queryValue(QStringLiteral("qr_login_id")), QStringLiteral("new"));
    QCOMPARE(f.auth().state().qrLoginStatus, signOut ? 0 : 1);
    QVERIFY(!f.auth().state().userAvatar);
  }

  void aLateAnswerOfAnOlderLoopChangesNothing() {
    // The older loop's poll is on its way when a newer QR login starts; its answer arrives after.
    Fixture f;
    // The fake keeps a held answer back until release is called with its name, which lets the test
    // fix the order of events without relying on timing.
    f.script(QStringLiteral("old"),
             {FakeResponse::held(QStringLiteral("late"),
                                 FakeResponse::ok({{"status", 2}, {"user_info", user("7", "old.png")}}))});
    QCoro::Task<void> older = f.start();
    f.tp.clock->advance(AuthController::kPollInterval);
    // The request has to be at the service before the newer login starts. The older loop is then
    // past its timer and inside the request, so a check made only before polling would not stop it
    // from applying the answer.
    QTRY_COMPARE(f.fake.heldCount(QStringLiteral("late")), 1);

    f.script(QStringLiteral("new"), {FakeResponse::ok({{"status", 1}})});
    f.auth().resetQrStatus();
    QCoro::Task<void> newer = f.auth().startQrSession(QStringLiteral("d"), QStringLiteral("n"));
    QTRY_COMPARE(f.auth().state().qrLinkId, std::optional<QString>(QStringLiteral("new")));
    QTRY_COMPARE(f.auth().state().qrLoginStatus, 1);

    QVERIFY(f.fake.release(QStringLiteral("late")));
    // Once the older task is finished its answer has been dealt with, so the comparisons below
    // cannot pass merely by running too early.
    QTRY_VERIFY(older.isReady());
    QCOMPARE(f.auth().state().qrLinkId, std::optional<QString>(QStringLiteral("new")));
    QCOMPARE(f.auth().state().qrLoginStatus, 1);
    QVERIFY(!f.auth().state().userAvatar);
  }

  void logoutClearsAccountThenTokens() {
    Fixture f;
    auto& values = f.tp.secureStore->values;
    // Filled before auth() first builds the controller, which reads the tokens at once. The user
    // id matches the snapshot folder's name, 1001.
    values = {{"access_token", "acc"}, {"refresh_token", "ref"}, {"user_id", "1001"}};
    const QString folder = f.tp.folders->appSupport() + QStringLiteral("/snapshots/1001");
    QVERIFY(QDir().mkpath(folder));
    QFile file(folder + QStringLiteral("/teams.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"v":1,"data":[]})");
    file.close();
    f.fake.on(QStringLiteral("POST"), kSignOut, [](const FakeRequest&) {
      FakeResponse r = FakeResponse::ok(Json::object());
      // The delay keeps the first sign-out in progress long enough for the second call to meet it.
      r.delay = 100ms;
      return r;
    });
    AuthController& auth = f.auth();
    QTRY_VERIFY(auth.signedIn());

    // The task is kept instead of awaited. It runs up to its first suspension at once, so the
    // second call finds a sign-out under way and returns false.
    QCoro::Task<bool> first = auth.logout();
    QVERIFY(!QCoro::waitFor(auth.logout()));  // refused while the first runs
    QVERIFY(QCoro::waitFor(first));

    const QList<FakeRequest> calls = f.fake.requestsTo(kSignOut);
    QCOMPARE(calls.size(), 1);
    // The bearer token shows that the service was called while the access token was still
    // available, before the store was emptied.
    QCOMPARE(calls.first().header("Authorization"), std::optional<QByteArray>("Bearer acc"));
    QVERIFY(calls.first().body.isEmpty());
    QVERIFY(!QDir(folder).exists());  // found through the user id, so removed before the tokens
    QVERIFY(values.isEmpty());
    // Compares the whole state with one that has only the login phase set, so a QR field or user
    // left over from the session would fail here.
    QCOMPARE(auth.state(), (AuthState{UserLoginStatus::inputPhone}));
    QVERIFY(!userInfoProvider(*f.scope).state().user);
    QVERIFY(QCoro::waitFor(auth.logout()));  // the flag was cleared
  }

  // An error from the service does not stop the local part: logout still returns true, and the
  // tokens are removed from the store.
  void logoutGoesOnWhenTheServiceFails() {
    Fixture f;
    f.tp.secureStore->values = {{"access_token", "acc"}, {"refresh_token", "ref"}};
    f.fake.on(QStringLiteral("POST"), kSignOut, [](const FakeRequest&) {
      return FakeResponse::error(500, 500, QStringLiteral("server_error"));
    });
    QTRY_VERIFY(f.auth().signedIn());
    QVERIFY(QCoro::waitFor(f.auth().logout()));
    QVERIFY(f.auth().signedOut());
    QVERIFY(f.tp.secureStore->values.isEmpty());
  }

  void logoutStoreFailureReachesTheCallerAndKeepsTheState() {
    Fixture f;
    f.tp.secureStore->values = {{"access_token", "acc"}, {"refresh_token", "ref"}};
    f.fake.on(QStringLiteral("POST"), kSignOut,
              [](const FakeRequest&) { return FakeResponse::ok(Json::object()); });
    QTRY_VERIFY(f.auth().signedIn());
    // Switched on only after the sign-in has been read. Set earlier, the start itself would fail
    // and end at inputPhone.
    f.tp.secureStore->failing = true;
    // A message that is not empty means logout threw. The login phase is then unchanged, and once
    // the store works again a new call must run to its end instead of being refused.
    QVERIFY(!QCoro::waitFor(logoutError(&f.auth())).isEmpty());
    QVERIFY(f.auth().signedIn());
    f.tp.secureStore->failing = false;
    QVERIFY(QCoro::waitFor(f.auth().logout()));  // not stuck in progress
  }

  // The sign-out nobody awaits (tray, unauthorized signal) signs out, or logs why it could not.
  void logoutInBackground() {
    Fixture f;
    f.tp.secureStore->values = {{"access_token", "acc"}, {"refresh_token", "ref"}};
    f.fake.on(QStringLiteral("POST"), kSignOut,
              [](const FakeRequest&) { return FakeResponse::ok(Json::object()); });
    QTRY_VERIFY(f.auth().signedIn());
    // The handler below must convert to a function pointer, so its lambda cannot capture; a static
    // list is reachable without that. It is cleared because a static keeps its contents between
    // runs.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
          if (type == QtWarningMsg) warnings << m;
        });
    // The QTRY and QVERIFY macros return from the function on failure. The guard puts the earlier
    // handler back on those paths too.
    auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
    f.tp.secureStore->failing = true;
    f.auth().logoutInBackground();
    // There is no task to await, so the logged warning is the sign that the attempt is over; only
    // then is it meaningful to check that the user is still signed in.
    QTRY_VERIFY(
        !warnings.filter(QRegularExpression(QStringLiteral("^\\[auth\\] 退出登录失败: .+"))).isEmpty());
    QVERIFY(f.auth().signedIn());
    f.tp.secureStore->failing = false;
    // The same call succeeds once the store answers again, so a failed background attempt does not
    // leave later ones refused.
    f.auth().logoutInBackground();
    QTRY_VERIFY(f.auth().signedOut());
  }
};

QTEST_GUILESS_MAIN(TestAuthController)
#include "tst_auth_controller.moc"
