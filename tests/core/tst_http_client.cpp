// The authenticated client against the loopback fake service: headers, encoding, the error
// mapping, refresh and replay on 401, the unauthorized signal and the address guard.
#include "core/auth/token_refresher.h"
#include "core/auth/unauthorized_signal.h"
#include "core/http/http_providers.h"
#include "core/http/reason_texts.h"
#include "core/http/service_http_client.h"
#include "core/state/root_scope.h"
#include "core/telemetry/latency_meter.h"
#include "core_test_util.h"
#include "fake_service.h"
#include "l10n/app_localizations.h"
#include "test_platform.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

using namespace quarn;
using namespace quarn::test;

namespace {

// Runs the authenticated client over real loopback sockets and checks both what reaches the
// service and what the caller gets back. A Session joins the fake service, the fake platform and
// the scope that creates the client; a test scripts answers by path, makes a call through
// runCall(), then reads the recorded requests, the secure store and the signal count. A 401 may
// lead through the refresh route to one replay, so requests, refreshes and signals are counted
// apart. HostilePeer takes the fake service's place where an answer must drag on or never end.
const QString kRefreshPath = QStringLiteral("/api/v1/auth/refresh-token");

// "500 {json}", "502 <html>", "silence".
FakeResponse scripted(const QString& line) {
  if (line == QLatin1String("silence")) return FakeResponse::silence();
  const qsizetype blank = line.indexOf(u' ');
  // Without a blank, indexOf() gives -1 and left(-1) returns the whole line, so a bare "204" still
  // reads as status 204, with an empty body.
  const int status = line.left(blank).toInt();
  const QByteArray body = blank < 0 ? QByteArray() : line.mid(blank + 1).toUtf8();
  // The content type follows the first character of the body, so an empty body goes out as
  // text/html too.
  return FakeResponse::raw(status, body, body.startsWith('{') ? "application/json" : "text/html");
}

// A fake service, a scope over fake platform seams pointing at it, and a signed-in account
// whose access token is valid for an hour.
struct Session {
  FakeService fake;
  TestPlatform tp;
  // Declared after the service and the platform, so it is destroyed before both of them.
  std::unique_ptr<RootScope> scope;
  QString access;
  // What the refresh route hands out. It differs from the first token in expiry and label, so a
  // test can tell from the bearer whether a request went out before or after the refresh.
  QString renewed;
  // Read by the refresh handler on each call, so a test may set it after construction: 200 gives a
  // new token pair, a negative value gives silence, and any other value is the HTTP status of a
  // refusal or failure.
  int refreshStatus = 200;

  Session() {
    // A QVERIFY here would only return from the constructor and hand the test a half-built
    // session, so a failed start ends the process.
    if (!fake.start()) qFatal("fake service did not start");
    // Must be in place before the scope is created on this platform; tests that need another
    // address set it again and create a scope of their own.
    tp.env.insert(QStringLiteral("QUARN_SERVICE_URL"), fake.endpoint());
    scope = std::make_unique<RootScope>(tp.platform());
    // Expiry times count from the platform's clock, the one the test controls, and not from the
    // machine's.
    const qint64 now = tp.clock->now().toSecsSinceEpoch();
    access = makeJwt(now + 3600, "first");
    renewed = makeJwt(now + 7200, "renewed");
    tp.secureStore->values = {{"access_token", access}, {"refresh_token", "r1"}, {"user_id", "u1"}};
    fake.on(QStringLiteral("POST"), kRefreshPath, [this](const FakeRequest&) {
      if (refreshStatus < 0) return FakeResponse::silence();
      // The body's code stays 401 whatever the HTTP status is, which is why the failure rows for a
      // 503 or 500 refresh expect code 401 beside status 503 or 500.
      if (refreshStatus != 200)
        return FakeResponse::error(refreshStatus, 401, QStringLiteral("invalid_refresh_token"));
      return FakeResponse::ok({{"access_token", renewed.toStdString()}, {"refresh_token", "r2"}});
    });
  }
  // The cast reaches the setters for time-outs and size limits. It is unchecked, so it holds only
  // as long as the provider creates a ServiceHttpClient.
  ServiceHttpClient& client() { return static_cast<ServiceHttpClient&>(authHttpProvider(*scope)); }
  // The sequence grows by one with each signal and is 0 in a fresh scope, so it serves as a count.
  int fired() { return unauthorizedSignalProvider(*scope).state().sequence; }
  // Answers `path` with the given lines in turn (the last one repeats).
  void script(const QString& path, QStringList lines) {
    // The handler outlives this call and may be copied, so the counter sits behind a shared
    // pointer and all copies advance the same one.
    auto calls = std::make_shared<int>(0);
    fake.on(QStringLiteral("*"), QStringLiteral("/api/v1") + path, [lines, calls](const FakeRequest&) {
      // With two lines the calls get index 0, 1, 1 and so on. The list must not be empty: the
      // index would then be -1.
      const int i = std::min<int>((*calls)++, static_cast<int>(lines.size()) - 1);
      return scripted(lines[i]);
    });
  }
  // The marker keeps a request without the header apart from one whose header is empty.
  QByteArray bearerOf(const FakeRequest& r) const { return r.header("Authorization").value_or("<none>"); }
};

// A service peer that answers every request the same hostile way, on raw sockets: a head, then
// its body a byte at a time every 100 ms, or 256 KB after 256 KB without end.
struct HostilePeer {
  // trickle announces 100000 bytes and sends one at a time, endless announces no length, and
  // announcedHuge names 10 GB in its header and then streams large blocks.
  enum class Mode { trickle, endless, announcedHuge };
  QTcpServer server;
  Mode mode = Mode::trickle;
  // Owns the timers, one per answer. Declared after the server, so the timers are gone before the
  // server and its sockets are destroyed.
  std::vector<std::unique_ptr<QTimer>> pumps;

  explicit HostilePeer(Mode m) : mode(m) {
    QObject::connect(&server, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server.nextPendingConnection()) {
        // One buffer per connection, since a request head may arrive in several pieces.
        auto head = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, head] {
          *head += socket->readAll();
          // The answer waits for the blank line that closes the request head; the request itself
          // is not looked at.
          if (!head->contains("\r\n\r\n") || head->isEmpty()) return;
          // Emptied so that body bytes arriving later don't meet the old blank line again and
          // start a second answer on the same socket.
          head->clear();
          _answer(socket);
        });
      }
    });
    // No port is given, so the system picks a free one, which endpoint() then reads back. Whether
    // listening worked is left for the test to check.
    server.listen(QHostAddress::LocalHost);
  }
  QString endpoint() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }

  void _answer(QTcpSocket* socket) {
    // At one byte per 100 ms, 100000 bytes would take about 10,000 seconds, far beyond any limit
    // the test sets.
    const QByteArray length = mode == Mode::announcedHuge ? "10737418240" : "100000";
    if (mode == Mode::endless) {
      // With no length given, only the closing of the connection could mark the end of the body,
      // and the peer never closes it.
      socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n[");
    } else {
      socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + length +
                    "\r\n\r\n[");
    }
    auto pump = std::make_unique<QTimer>();
    // The timer belongs to the peer and can outlive the socket, so the callback looks at a pointer
    // that turns null when the socket is deleted.
    QPointer<QTcpSocket> alive(socket);
    const bool slow = mode == Mode::trickle;
    // The slow interval must stay below the client's time-out between bytes (1000 ms in the test),
    // or that time-out would end the request instead of the deadline.
    pump->setInterval(slow ? 100 : 1);
    QObject::connect(pump.get(), &QTimer::timeout, socket, [alive, slow] {
      if (!alive || alive->state() != QAbstractSocket::ConnectedState) return;
      if (slow) {
        alive->write("0");
      } else if (alive->bytesToWrite() < 1024 * 1024) {
        // Adds a block only while less than 1 MB waits to be sent, so a client that stops reading
        // doesn't make the peer's own buffer grow without end.
        alive->write(QByteArray(256 * 1024, '0').prepend(','));
      }
    });
    pump->start();
    pumps.push_back(std::move(pump));
  }
};

// The key is taken by value because it must live in the coroutine across the wait. The client and
// the list are plain pointers, so both must outlive the call. The key is appended only once its
// answer is in, so the list records the order of arrival.
QCoro::Task<> fetchHeld(ServiceHttpClient* client, QString key, QStringList* arrived) {
  const Json got = co_await client->get(QStringLiteral("/held/") + key);
  arrived->append(QString::fromStdString(got.at("key").get<std::string>()));
}

}  // namespace

// Each test that sends requests creates its own Session, so tokens, routes and counters start
// afresh; the language is what they share.
class TestHttpClient : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // Runs before every test and every data row. Several tests switch to Chinese and don't switch
  // back, so English has to be restored here.
  void init() { setGlobalL10n(lookupAppLocalizations(QStringLiteral("en"))); }

  void requestsCarryHeadersAndEncodedParts() {
    Session s;
    s.fake.onPrefix(QStringLiteral("*"), QStringLiteral("/api/v1/content/"), [](const FakeRequest&) {
      return FakeResponse::ok({{"id", 7}});
    });
    s.script(QStringLiteral("/empty"), {QStringLiteral("204 ")});

    // The values are chosen to break if sent bare: a slash would split the path segment, "&" would
    // start a new query parameter, and "+" could be read as a space.
    const CallOutcome got =
        runCall(s.client().post(QStringLiteral("/content/") + pathSegment(QStringLiteral("a/b+c")),
                                {{"text", "你好"}}, {{"q", "1+1 = 2&x"}, {"tag", "a/b"}}));
    QVERIFY(!got.error);
    QCOMPARE(*got.json, Json({{"id", 7}}));
    const FakeRequest& r = s.fake.requests().last();
    QCOMPARE(r.method, QStringLiteral("POST"));
    // Compared in its raw form, because a decoded path would no longer show whether the slash had
    // been encoded.
    QCOMPARE(r.rawPath, QStringLiteral("/api/v1/content/a%2Fb%2Bc"));
    QCOMPARE(r.queryValue(QStringLiteral("q")), QStringLiteral("1+1 = 2&x"));
    QCOMPARE(r.queryValue(QStringLiteral("tag")), QStringLiteral("a/b"));
    QCOMPARE(r.json(), Json({{"text", "你好"}}));
    QCOMPARE(s.bearerOf(r), "Bearer " + s.access.toUtf8());
    QCOMPARE(r.header("Accept-Language"), QByteArray("en"));
    QCOMPARE(r.header("Content-Type"), QByteArray("application/json; charset=utf-8"));
    QCOMPARE(r.header("Accept"), QByteArray("application/json"));

    // The language changes while the same client lives on, so the header must be worked out for
    // each request and not once at creation.
    setGlobalL10n(lookupAppLocalizations(QStringLiteral("zh")));
    const CallOutcome empty = runCall(s.client().get(QStringLiteral("/empty")));
    QVERIFY(!empty.error);
    // A 204 without a body is a success whose value is JSON null, not a failure to read JSON.
    QVERIFY(empty.json->is_null());
    QCOMPARE(s.fake.requests().last().header("Accept-Language"), QByteArray("zh"));
  }

  // Held answers reach the client in the order the test releases them, not the order sent.
  void heldAnswersArriveInReleaseOrder() {
    Session s;
    for (const char* key : {"a", "b"}) {
      const QString k = QString::fromLatin1(key);
      s.fake.on(QStringLiteral("GET"), QStringLiteral("/api/v1/held/") + k, [k](const FakeRequest&) {
        return FakeResponse::held(k, FakeResponse::ok({{"key", k.toStdString()}}));
      });
    }
    QStringList arrived;
    // A QCoro task starts running when it is created, so both requests are under way before
    // anything is awaited.
    QCoro::Task<> first = fetchHeld(&s.client(), QStringLiteral("a"), &arrived);
    QCoro::Task<> second = fetchHeld(&s.client(), QStringLiteral("b"), &arrived);
    // Both requests must be held at the service before the first release, or there might be
    // nothing to release yet.
    QTRY_COMPARE(s.fake.heldCount(QStringLiteral("a")) + s.fake.heldCount(QStringLiteral("b")), 2);
    QVERIFY(s.fake.release(QStringLiteral("b")));
    QTRY_COMPARE(arrived, QStringList{QStringLiteral("b")});
    // The answer for "b" has already gone, so a second release finds nothing and says so.
    QVERIFY(!s.fake.release(QStringLiteral("b")));
    QCOMPARE(s.fake.releaseAll(QStringLiteral("a")), 1);
    QTRY_COMPARE(arrived, (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
  }

  // A null message marks a row whose call must succeed, and a null errKey means the error must
  // carry none. The last three columns count the signals, the GETs to the path with any replay
  // included, and the calls to the refresh route.
  void failures_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("refreshStatus");
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("status");  // -1: none
    QTest::addColumn<QString>("errKey");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("fired");
    QTest::addColumn<int>("calls");
    QTest::addColumn<int>("refreshes");

    const QString e401 = QStringLiteral(R"(401 {"code":401,"reason":"session_expired_relogin"})");
    // The body's own code wins over the HTTP status: code 5001, status 500.
    QTest::newRow("500 with a known reason")
        << "/content/1" << QStringList{R"(500 {"code":5001,"reason":"content_not_found"})"} << 200 << "en"
        << 5001 << 500 << "content_not_found"
        << "Content not found" << 0 << 1 << 0;
    QTest::newRow("known reason in Chinese")
        << "/content/1" << QStringList{R"(404 {"code":5001,"reason":"content_not_found"})"} << 200 << "zh"
        << 5001 << 404 << "content_not_found"
        << "内容不存在" << 0 << 1 << 0;
    QTest::newRow("unknown reason") << "/x" << QStringList{R"(400 {"code":4000,"reason":"no_such_key"})"}
                                    << 200 << "en" << 4000 << 400 << "no_such_key"
                                    << "Operation failed" << 0 << 1 << 0;
    // The body has no code, so the HTTP status 400 fills in for it, while the unknown reason is
    // still passed on as errKey.
    QTest::newRow("unknown reason in Chinese") << "/x" << QStringList{R"(400 {"reason":"no_such_key"})"}
                                               << 200 << "zh" << 400 << 400 << "no_such_key"
                                               << "操作失败" << 0 << 1 << 0;
    // A body that can't be read as JSON leaves just the status to report: it becomes the code, and
    // there is no reason.
    QTest::newRow("502 with HTML") << "/x" << QStringList{"502 <html><body>Bad gateway</body></html>"} << 200
                                   << "en" << 502 << 502 << QString() << "unexpected response" << 0 << 1 << 0;
    // Nested far past the limit: copying or printing such a value would overflow the stack.
    const QString deep = QString(50000, u'[') + QString(50000, u']');
    QTest::newRow("error body nested 50,000 deep")
        << "/x" << QStringList{"500 {\"code\":" + deep + "}"} << 200 << "en" << 500 << 500 << QString()
        << "unexpected response" << 0 << 1 << 0;
    // A success status can't serve as an error code, so the code is -1 while the status still says
    // 200.
    QTest::newRow("success body nested 50,000 deep")
        << "/x" << QStringList{"200 {\"a\":" + deep + "}"} << 200 << "en" << -1 << 200 << QString()
        << "unexpected response" << 0 << 1 << 0;
    QTest::newRow("deep error body on an /auth/ path")
        << "/auth/qr/poll" << QStringList{"409 {\"reason\":" + deep + "}"} << 200 << "en" << 409 << 409
        << QString() << "unexpected response" << 0 << 1 << 0;
    // The object and 127 arrays inside it make 128 levels. The body is still read here, as code 7
    // and its reason show.
    QTest::newRow("nesting at the limit still reads")
        << "/x"
        << QStringList{"400 {\"code\":7,\"reason\":\"poll_closed\",\"d\":" + QString(127, u'[') +
                       QString(127, u']') + "}"}
        << 200 << "en" << 7 << 400 << "poll_closed"
        << "This poll has closed" << 0 << 1 << 0;
    // No answer came at all, so there is no status and the code is -1. The 300 ms are set in
    // failures().
    QTest::newRow("time-out") << "/x" << QStringList{"silence"} << 200 << "en" << -1 << -1 << QString()
                              << "request timed out after 300 ms" << 0 << 1 << 0;
    // On such a path a 401 is final: one request, no refresh and no replay, but the signal still
    // fires.
    QTest::newRow("401 on an /auth/ path")
        << "/auth/qr/poll" << QStringList{e401} << 200 << "en" << 401 << 401 << "session_expired_relogin"
        << "Your session has expired, please sign in again" << 1 << 1 << 0;
    // The full path of a cure: first GET answered 401, one refresh, second GET answered 200. That
    // makes two calls, one refresh and no signal.
    QTest::newRow("401 cured by one replay") << "/x" << QStringList{e401, R"(200 {"ok":true})"} << 200 << "en"
                                             << 0 << 0 << QString() << QString() << 0 << 2 << 1;
    // The caller gets the first answer's 401 and reason, not the "invalid_refresh_token" from the
    // refresh route.
    QTest::newRow("401, refresh refused")
        << "/x" << QStringList{e401} << 401 << "en" << 401 << 401 << "session_expired_relogin"
        << "Your session has expired, please sign in again" << 1 << 1 << 1;
    // After a good refresh the session stands: a replay that fails on the way is the caller's error.
    QTest::newRow("replay answers 500")
        << "/x" << QStringList{e401, R"(500 {"code":5000,"reason":"content_not_found"})"} << 200 << "en"
        << 5000 << 500 << "content_not_found"
        << "Content not found" << 0 << 2 << 1;
    QTest::newRow("replay times out") << "/x" << QStringList{e401, "silence"} << 200 << "en" << -1 << -1
                                      << QString() << "request timed out after 300 ms" << 0 << 2 << 1;
    // A refresh that fails on the way keeps the session; only a refusal ends it.
    QTest::newRow("401, refresh answers 503")
        << "/x" << QStringList{e401} << 503 << "en" << 401 << 503 << "invalid_refresh_token"
        << "Invalid refresh_token" << 0 << 1 << 1;
    // Nothing is replayed, and the error is the refresh's own: status 500 with the code and reason
    // from the refresh body, not those of the first 401.
    QTest::newRow("401, refresh answers 500")
        << "/x" << QStringList{e401} << 500 << "en" << 401 << 500 << "invalid_refresh_token"
        << "Invalid refresh_token" << 0 << 1 << 1;
    // The -1 silences the refresh route, so the time-out the caller sees comes from the refresh
    // and not from its own request.
    QTest::newRow("401, refresh times out") << "/x" << QStringList{e401} << -1 << "en" << -1 << -1
                                            << QString() << "request timed out after 300 ms" << 0 << 1 << 1;
    // A 400 from the refresh route counts as a refusal just as a 401 does: the signal fires and
    // the first 401 is what the caller gets.
    QTest::newRow("401, refresh answers 400")
        << "/x" << QStringList{e401} << 400 << "en" << 401 << 401 << "session_expired_relogin"
        << "Your session has expired, please sign in again" << 1 << 1 << 1;
    // The single scripted line repeats, so the replay meets a 401 as well. It brings a second
    // signal but no second refresh, which keeps the exchange from looping.
    QTest::newRow("401 twice: signal for the replay and the first")
        << "/x" << QStringList{e401} << 200 << "en" << 401 << 401 << "session_expired_relogin"
        << "Your session has expired, please sign in again" << 2 << 2 << 1;
    // A whole number written with a decimal point still counts as a code.
    QTest::newRow("code 4001.0") << "/x" << QStringList{R"(400 {"code":4001.0,"reason":"poll_closed"})"}
                                 << 200 << "en" << 4001 << 400 << "poll_closed"
                                 << "This poll has closed" << 0 << 1 << 0;
    // An empty reason is treated as none. The text is "Operation failed" and not "unexpected
    // response", because the body itself could be read.
    QTest::newRow("empty reason") << "/x" << QStringList{R"(400 {"code":12,"reason":""})"} << 200 << "en"
                                  << 12 << 400 << QString() << "Operation failed" << 0 << 1 << 0;
    // Neither value is converted: the string "9" gives way to the status 409, and the number 5 is
    // not taken as a reason.
    QTest::newRow("reason of the wrong kind")
        << "/x" << QStringList{R"(409 {"code":"9","reason":5})"} << 200 << "en" << 409 << 409 << QString()
        << "Operation failed" << 0 << 1 << 0;
  }
  void failures() {
    QFETCH(QString, path);
    QFETCH(QStringList, answers);
    QFETCH(int, refreshStatus);
    QFETCH(QString, language);
    QFETCH(int, code);
    QFETCH(int, status);
    QFETCH(QString, errKey);
    QFETCH(QString, message);
    QFETCH(int, fired);
    QFETCH(int, calls);
    QFETCH(int, refreshes);

    setGlobalL10n(lookupAppLocalizations(language));
    Session s;
    s.refreshStatus = refreshStatus;
    s.client().setDefaultTimeout(std::chrono::milliseconds(300));
    // The refresher has a client of its own, so its time-out is set separately; otherwise the row
    // with a silent refresh would wait for the default one.
    tokenRefresherProvider(*s.scope).client().setDefaultTimeout(std::chrono::milliseconds(300));
    s.script(path, answers);

    const CallOutcome got = runCall(s.client().get(path));
    QCOMPARE(s.fake.countOf(QStringLiteral("GET"), QStringLiteral("/api/v1") + path), calls);
    QCOMPARE(s.fake.countOf(QStringLiteral("POST"), kRefreshPath), refreshes);
    QCOMPARE(s.fired(), fired);
    if (message.isNull()) {
      QVERIFY2(!got.error, got.error ? got.error->what() : "");
      const QList<FakeRequest> sent = s.fake.requestsTo(QStringLiteral("/api/v1") + path);
      // A success in this table comes after a refresh, so the last request must carry the new
      // token and not the one the session began with.
      QCOMPARE(s.bearerOf(sent.last()), "Bearer " + s.renewed.toUtf8());
      return;
    }
    QVERIFY(got.error);
    // Only a signal signs out: without one the tokens stay as they were.
    if (fired == 0) QVERIFY(s.tp.secureStore->values.value(QStringLiteral("refresh_token")).startsWith(u'r'));
    const ApiException& e = *got.error;
    QCOMPARE(e.code, code);
    QCOMPARE(e.status.value_or(-1), status);
    QCOMPARE(e.errKey.value_or(QString()), errKey);
    // A missing key and an empty one look the same in the comparison above, so presence is checked
    // on its own.
    QCOMPARE(e.errKey.has_value(), !errKey.isNull());
    QCOMPARE(e.message, message);
  }

  void theTimeOutRunsFromWhenTheRequestLeaves() {
    // Twelve calls at once share six connections: the second six wait a whole answer for theirs,
    // and that wait is not part of their time-out.
    Session s;
    s.fake.on(QStringLiteral("GET"), QStringLiteral("/api/v1/slow"), [](const FakeRequest&) {
      FakeResponse r = FakeResponse::ok({{"ok", true}});
      r.delay = std::chrono::milliseconds(600);
      return r;
    });
    // Each answer takes 600 ms, so the second six finish about 1200 ms after the calls were made.
    // Counted from the call, 1000 ms would be too short for them; counted from sending, 600 ms
    // fits.
    s.client().setDefaultTimeout(std::chrono::milliseconds(1000));
    int answered = 0;
    int failed = 0;
    std::vector<QCoro::Task<void>> calls;
    for (int i = 0; i < 12; ++i) {
      // The lambda captures nothing and takes pointers as parameters. Captures would live in the
      // temporary lambda, which is gone once this statement ends, while parameters are kept in the
      // suspended coroutine.
      calls.push_back([](ServiceHttpClient* client, int* ok, int* bad) -> QCoro::Task<void> {
        try {
          co_await client->get(QStringLiteral("/slow"));
          ++*ok;
        } catch (const ApiException&) {
          ++*bad;
        }
      }(&s.client(), &answered, &failed));
    }
    // Waits for the sum, so a failed call ends the wait as well and shows up in the next check,
    // not as a stalled test.
    QTRY_COMPARE_WITH_TIMEOUT(answered + failed, 12, 10000);
    QCOMPARE(failed, 0);
  }

  // Without a stored token: a sign-in route (the QR poll) carries none by design, so its 401
  // ends no session; any other request should have carried one, so its 401 does (the sign-out
  // listener acts only on a signed-in session).
  void a401WithoutAToken_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("fired");
    QTest::newRow("sign-in route") << "/auth/qr/poll" << 0;
    QTest::newRow("token vanished") << "/x" << 1;
  }
  void a401WithoutAToken() {
    QFETCH(QString, path);
    QFETCH(int, fired);
    Session s;
    // The Session constructor has already stored a token set, so it is taken out again before the
    // first request.
    s.tp.secureStore->values.clear();
    s.script(path, {R"(401 {"code":401})"});
    const CallOutcome got = runCall(s.client().get(path));
    QVERIFY(got.error);
    QCOMPARE(got.error->code, 401);
    QCOMPARE(s.bearerOf(s.fake.requests().last()), QByteArray("<none>"));
    QCOMPARE(s.fired(), fired);
  }

  void aDoubled401SignsOutOnce() {
    Session s;
    // The 401 repeats, so the first request and its replay after the good refresh each raise a
    // signal.
    s.script(QStringLiteral("/x"), {R"(401 {"code":401})"});
    s.fake.on(QStringLiteral("POST"), QStringLiteral("/api/v1/auth/sign-out"), [](const FakeRequest&) {
      FakeResponse r = FakeResponse::ok({});
      // The delay keeps the sign-out running when the replay's signal follows, so that the second
      // event really meets the running flag.
      r.delay = std::chrono::milliseconds(30);
      return r;
    });
    // A single-flight sign-out like the login state's: a second event while one runs is refused.
    int started = 0;
    bool running = false;
    QObject context;
    unauthorizedSignalProvider(*s.scope).listen(&context,
                                                [&](const UnauthorizedEvent&, const UnauthorizedEvent&) {
                                                  if (running) return;
                                                  running = true;
                                                  ++started;
                                                  // Takes its pointers as parameters, since captures
                                                  // of this temporary lambda would be gone when the
                                                  // coroutine resumes. The flag is cleared after the
                                                  // try block, so a failed sign-out releases it too.
                                                  [](HttpClient* client, bool* flag) -> QCoro::Task<void> {
                                                    try {
                                                      co_await client->post(QStringLiteral("/auth/sign-out"));
                                                    } catch (const ApiException&) {
                                                    }
                                                    *flag = false;
                                                  }(&s.client(), &running);
                                                });
    QVERIFY(runCall(s.client().get(QStringLiteral("/x"))).error);
    QCOMPARE(s.fired(), 2);
    // The sign-out holds pointers to the client and to the local flag, so it has to finish before
    // this function returns.
    QTRY_VERIFY(!running);
    QCOMPARE(started, 1);
    QCOMPARE(s.fake.countOf(QStringLiteral("POST"), QStringLiteral("/api/v1/auth/sign-out")), 1);
  }

  void httpErrMsgWordsOnlyKnownReasons() {
    setGlobalL10n(lookupAppLocalizations(QStringLiteral("zh")));
    Session s;
    s.client().setDefaultTimeout(std::chrono::milliseconds(300));
    s.script(QStringLiteral("/known"), {R"(400 {"code":1,"reason":"poll_closed"})"});
    s.script(QStringLiteral("/unknown"), {R"(400 {"code":1,"reason":"no_such_key"})"});
    s.script(QStringLiteral("/html"), {"500 <html></html>"});
    s.script(QStringLiteral("/slow"), {"silence"});
    const QString fallback = QStringLiteral("稍后再试");
    // Sends a real request for each path, so the wording is tested on errors as the client builds
    // them.
    const auto messageOf = [&](const char* path) {
      const CallOutcome got = runCall(s.client().get(QString::fromLatin1(path)));
      return got.error ? httpErrMsg(*got.error, fallback) : QStringLiteral("<no error>");
    };
    QCOMPARE(messageOf("/known"), QStringLiteral("投票已截止"));
    QCOMPARE(messageOf("/unknown"), fallback);
    QCOMPARE(messageOf("/html"), fallback);
    QCOMPARE(messageOf("/slow"), fallback);
    // Exceptions of other types get the fallback, whether passed directly or as an exception
    // pointer.
    QCOMPARE(httpErrMsg(std::runtime_error("x"), fallback), fallback);
    QCOMPARE(httpErrMsg(std::make_exception_ptr(std::runtime_error("x")), fallback), fallback);
  }

  void reasonTablesFollowTheirRules() {
    const QStringList keys = knownReasonKeys();
    // A new key means raising both figures. The second check, on the set, finds a key that is
    // listed twice.
    QCOMPARE(keys.size(), 146);
    QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), 146);
    // Finds a number at the end of a key: one ending in "_50" must have 50 in both of its texts.
    static const QRegularExpression limit(QStringLiteral("_(\\d+)$"));
    // Captures what stands before "_required", with or without a "_v2" after it: "date_required"
    // gives "date".
    static const QRegularExpression required(QStringLiteral("^(.+)_required(?:_v2)?$"));
    for (const QString& key : keys) {
      const QString en = errorMessageForReason(key, true).value_or(QString());
      const QString zh = errorMessageForReason(key, false).value_or(QString());
      QVERIFY2(!en.isEmpty() && !zh.isEmpty(), qPrintable(key));
      QVERIFY2(!en.endsWith(u'.') && !zh.endsWith(u'.') && !zh.endsWith(u'。'), qPrintable(key));
      // Equal texts would mean that one language was left untranslated.
      QVERIFY2(zh != en, qPrintable(key));
      if (const auto m = limit.match(key); m.hasMatch()) {
        QVERIFY2(en.contains(m.captured(1)) && zh.contains(m.captured(1)), qPrintable(key));
      }
      // Every "…_required" key names request fields, but for a role and for a post's body.
      const bool field =
          key != QLatin1String("admin_required") && key != QLatin1String("content_or_attachment_required");
      if (const auto m = required.match(key); field && m.hasMatch()) {
        // A key may name several fields joined by "_and_": "a_and_b_required" gives "a" and "b",
        // and both languages must show each name unchanged.
        for (const QString& field : m.captured(1).split(QStringLiteral("_and_"))) {
          QVERIFY2(en.contains(field) && zh.contains(field), qPrintable(key));
        }
      }
    }
    QCOMPARE(errorMessageForReason(QStringLiteral("no_such_key"), true), std::nullopt);
    QCOMPARE(localizedReason(QString()), std::nullopt);
    QCOMPARE(localizedReason(std::nullopt), std::nullopt);
    setGlobalL10n(lookupAppLocalizations(QStringLiteral("zh")));
    QCOMPARE(localizedReason(QStringLiteral("date_required")), QStringLiteral("date 必填"));
    setGlobalL10n(lookupAppLocalizations(QStringLiteral("en")));
    QCOMPARE(localizedReason(QStringLiteral("date_required")), QStringLiteral("date is required"));
  }

  void textForm() {
    QCOMPARE(
        ApiException(5001, QStringLiteral("Content not found"), 500, QStringLiteral("content_not_found"))
            .toString(),
        QStringLiteral("ApiException(code=5001, status=500, errKey=content_not_found): Content not found"));
    // A missing status or key is printed as "null", not left out, so the form has the same three
    // parts each time.
    QCOMPARE(ApiException(-1, QStringLiteral("network error")).toString(),
             QStringLiteral("ApiException(code=-1, status=null, errKey=null): network error"));
  }

  void connectionRefusedGivesTheTransportMessage() {
    Session s;
    // A port that nothing listens on any more.
    QTcpServer probe;
    // Listening for a moment makes the system pick a free port; after close() a connection to it
    // is refused.
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    // The session's scope was created for the fake service, so the changed address needs a second
    // scope on the same platform.
    s.tp.env.insert(QStringLiteral("QUARN_SERVICE_URL"), QStringLiteral("http://127.0.0.1:%1").arg(port));
    RootScope scope(s.tp.platform());
    const CallOutcome got = runCall(authHttpProvider(scope).get(QStringLiteral("/x")));
    QVERIFY(got.error);
    QCOMPARE(got.error->code, -1);
    QVERIFY(!got.error->status);
    // The rest of the wording comes from the network layer, so only the one word is looked for, in
    // any case.
    QVERIFY2(got.error->message.contains(QLatin1String("refused"), Qt::CaseInsensitive),
             qPrintable(got.error->message));
  }

  // An answer that never ends, or is bigger than any real one, ends the request as a failure:
  // the time-out alone restarts on every byte, and the body would be kept whole.
  void hostileAnswersEnd_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("message");
    // Bytes come every 100 ms, well within the 1000 ms time-out, which therefore never runs out;
    // only the 1500 ms deadline for the whole answer ends the call.
    QTest::newRow("a byte every 100 ms")
        << int(HostilePeer::Mode::trickle) << "answer not complete after 1500 ms";
    // The figure in the message is the limit set in the test: 4 * 1024 * 1024 = 4194304.
    QTest::newRow("endless body") << int(HostilePeer::Mode::endless) << "answer larger than 4194304 bytes";
    QTest::newRow("10 GB announced") << int(HostilePeer::Mode::announcedHuge)
                                     << "answer larger than 4194304 bytes";
  }
  void hostileAnswersEnd() {
    QFETCH(int, mode);
    QFETCH(QString, message);
    Session s;
    // Declared before the second scope, so that scope and its client are destroyed while the peer
    // still exists.
    HostilePeer peer(static_cast<HostilePeer::Mode>(mode));
    QVERIFY(peer.server.isListening());
    s.tp.env.insert(QStringLiteral("QUARN_SERVICE_URL"), peer.endpoint());
    RootScope scope(s.tp.platform());
    auto& client = static_cast<ServiceHttpClient&>(authHttpProvider(scope));
    client.setDefaultTimeout(std::chrono::milliseconds(1000));
    client.setAnswerDeadline(std::chrono::milliseconds(1500));
    client.setMaxAnswerBytes(4 * 1024 * 1024);
    const CallOutcome got = runCall(client.post(QStringLiteral("/content"), Json{{"text", "hello"}}));
    QVERIFY(got.error);
    QCOMPARE(got.error->code, -1);
    QCOMPARE(got.error->message, message);
  }

  void concurrentRequestsShareOneRefresh() {
    Session s;
    // The token has 30 seconds left, which is near enough to its end for a refresh before the
    // request is sent. No 401 is needed here, unlike in the next test.
    s.tp.secureStore->values.insert(QStringLiteral("access_token"),
                                    makeJwt(s.tp.clock->now().toSecsSinceEpoch() + 30, "expiring"));
    // Replaces the session's refresh route with one that returns no new refresh token, as the
    // checks on the store below need.
    s.fake.on(QStringLiteral("POST"), kRefreshPath, [&](const FakeRequest&) {
      FakeResponse r = FakeResponse::ok({{"access_token", s.renewed.toStdString()}});
      // Holds the refresh open long enough for the other two calls to find it running and wait for
      // it.
      r.delay = std::chrono::milliseconds(50);
      return r;
    });
    s.script(QStringLiteral("/a"), {R"(200 {"n":1})"});
    std::vector<QCoro::Task<Json>> calls;
    // All three calls are started before the first is awaited; awaiting each in turn would never
    // bring them together.
    for (int i = 0; i < 3; ++i) calls.push_back(s.client().get(QStringLiteral("/a")));
    for (auto& call : calls) QVERIFY(!runCall(std::move(call)).error);
    QCOMPARE(s.fake.countOf(QStringLiteral("POST"), kRefreshPath), 1);
    QCOMPARE(s.fake.requestsTo(kRefreshPath).first().json(), Json({{"refresh_token", "r1"}}));
    // The refresh request proves itself by the refresh token in its body and must not carry the
    // expiring access token.
    QCOMPARE(s.fake.requestsTo(kRefreshPath).first().header("Authorization"), std::nullopt);
    for (const FakeRequest& r : s.fake.requestsTo(QStringLiteral("/api/v1/a")))
      QCOMPARE(s.bearerOf(r), "Bearer " + s.renewed.toUtf8());
    // The answer had no refresh token or user id: both stay.
    QCOMPARE(s.tp.secureStore->values.value(QStringLiteral("refresh_token")), QStringLiteral("r1"));
    QCOMPARE(s.tp.secureStore->values.value(QStringLiteral("user_id")), QStringLiteral("u1"));
  }

  void concurrent401sShareOneRefreshAndReplayOnce() {
    Session s;
    // Answers by the token received and not by the number of calls, so the result doesn't depend
    // on the order in which the three requests and their replays come in.
    s.fake.on(QStringLiteral("GET"), QStringLiteral("/api/v1/b"), [&](const FakeRequest& r) {
      const bool fresh = r.header("Authorization") == "Bearer " + s.renewed.toUtf8();
      FakeResponse answer =
          fresh ? FakeResponse::ok({{"ok", true}}) : FakeResponse::error(401, 401, QString());
      answer.delay = std::chrono::milliseconds(20);
      return answer;
    });
    // A slow refresh keeps every 401 inside the one refresh in flight, however the answers are spread.
    s.fake.on(QStringLiteral("POST"), kRefreshPath, [&](const FakeRequest&) {
      FakeResponse answer =
          FakeResponse::ok({{"access_token", s.renewed.toStdString()}, {"refresh_token", "r2"}});
      answer.delay = std::chrono::milliseconds(300);
      return answer;
    });
    std::vector<QCoro::Task<Json>> calls;
    for (int i = 0; i < 3; ++i) calls.push_back(s.client().get(QStringLiteral("/b")));
    for (auto& call : calls) QVERIFY(!runCall(std::move(call)).error);
    QCOMPARE(s.fake.countOf(QStringLiteral("POST"), kRefreshPath), 1);
    // Three first attempts with the old token and three replays with the new one.
    QCOMPARE(s.fake.countOf(QStringLiteral("GET"), QStringLiteral("/api/v1/b")), 6);
    QCOMPARE(s.fired(), 0);
  }

  // After clear() there is nothing to refresh with: the refresher gives no token instead of
  // failing, and the request still goes out, without the header.
  void noAuthorizationAfterClear() {
    Session s;
    s.script(QStringLiteral("/c"), {R"(200 {})"});
    await(authStorageProvider(*s.scope).clear());
    QCOMPARE(await(tokenRefresherProvider(*s.scope).freshAccessToken()), std::nullopt);
    QVERIFY(!runCall(s.client().get(QStringLiteral("/c"))).error);
    QCOMPARE(s.fake.requests().last().header("Authorization"), std::nullopt);
    // The user id must be gone too, not just the two tokens.
    QVERIFY(s.tp.secureStore->values.isEmpty());
  }

  // Each of these would lead away from the service if it were resolved as an address of its own;
  // "//evil.example/x" has no scheme but still names another host.
  void addressesElsewhereAreRefused_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("absolute http") << "http://127.0.0.1:1/steal";
    QTest::newRow("absolute https") << "https://evil.example/x";
    QTest::newRow("scheme-relative") << "//evil.example/x";
    QTest::newRow("other scheme") << "file:///etc/passwd";
  }
  void addressesElsewhereAreRefused() {
    QFETCH(QString, path);
    Session s;
    const CallOutcome got = runCall(s.client().get(path));
    QVERIFY(got.error);
    QCOMPARE(got.error->code, -1);
    QVERIFY(got.error->message.startsWith(QLatin1String("request refused")));
    // The refusal comes before anything is sent, so not even the client's own service sees a
    // request.
    QVERIFY(s.fake.requests().isEmpty());
  }

  void redirectsElsewhereAreNotFollowed() {
    Session s;
    FakeService other;
    QVERIFY(other.start());
    s.fake.on(QStringLiteral("GET"), QStringLiteral("/api/v1/moved"), [&](const FakeRequest&) {
      FakeResponse r = FakeResponse::raw(302, QByteArray(), "text/plain");
      // The target is a second running service, so a followed redirect would show up in its
      // request list and not just fail to connect.
      r.headers.append({"Location", (other.endpoint() + QStringLiteral("/grab")).toUtf8()});
      return r;
    });
    const CallOutcome got = runCall(s.client().get(QStringLiteral("/moved")));
    // The unfollowed 302 reaches the caller as an error, not as an empty success.
    QVERIFY(got.error);
    QVERIFY(other.requests().isEmpty());
  }

  void aReplayedRequestIsMeasuredOnce() {
    Session s;
    // Two GETs reach the service, but the caller made one call: the meter must hold one entry with
    // a count of 1 and no error, because the 401 was cured.
    s.script(QStringLiteral("/content/42"), {R"(401 {"code":401})", R"(200 {})"});
    QVERIFY(!runCall(s.client().get(QStringLiteral("/content/42"))).error);
    const LatencyMeter::Rows& rows = latencyMeterProvider(*s.scope).rows();
    QCOMPARE(rows.size(), size_t(1));
    // The number 42 is replaced by ":id", so calls for different contents fall under one entry.
    QCOMPARE(rows[0].first, QStringLiteral("GET /content/:id"));
    QCOMPARE(rows[0].second.count, 1);
    QCOMPARE(rows[0].second.errs, 0);
  }
};

QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_http_client.moc"
