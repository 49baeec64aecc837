// The WebSocket client against the fake service's WebSocket server, through a relay that can
// refuse, freeze or drop connections, timed by the manual clock.
#include "core/config/service_config.h"
#include "core/ws/ws_client.h"
#include "fake_service.h"
#include "manual_clock.h"
#include "tcp_relay.h"

#include <QPromise>
#include <QtTest>

#include <qcoro/qcorofuture.h>

#include <memory>
#include <stdexcept>
#include <vector>

using namespace quarn;
using namespace std::chrono_literals;
using test::Json;
using test::TcpRelay;

namespace {

struct Fixture {
  test::FakeService fake;
  std::unique_ptr<TcpRelay> relay;
  test::ManualClock clock;
  QList<Json> messages;
  int reconnects = 0;
  int tokensAsked = 0;
  bool tokenGone = false;
  // Scripted token reads, used in order before the counting ones: "throw", "held" (ends when
  // its promise in `held` is finished) or a token.
  QStringList script;
  std::vector<std::unique_ptr<QPromise<QString>>> held;
  std::unique_ptr<WsClient> client;

  Fixture() {
    if (!fake.start()) qFatal("fake service did not start");
    relay = std::make_unique<TcpRelay>(fake.webSocketPort());
    if (!relay->start()) qFatal("relay did not start");
    const QUrl address(QStringLiteral("ws://127.0.0.1:%1/ws").arg(relay->port()));
    client = std::make_unique<WsClient>(
        address, clock, [this](const Json& m) { messages << m; },
        [this]() -> QCoro::Task<std::optional<QString>> {
          return [](Fixture* f) -> QCoro::Task<std::optional<QString>> {
            if (!f->script.isEmpty()) {
              const QString step = f->script.takeFirst();
              if (step == QLatin1String("throw")) throw std::runtime_error("store locked");
              if (step != QLatin1String("held")) co_return step;
              f->held.push_back(std::make_unique<QPromise<QString>>());
              f->held.back()->start();
              QFuture<QString> late = f->held.back()->future();
              co_return co_await late;
            }
            ++f->tokensAsked;
            if (f->tokenGone) co_return std::nullopt;
            co_return QStringLiteral("token-%1").arg(f->tokensAsked + 1);
          }(this);
        },
        [this] { ++reconnects; });
  }

  // Opens the first connection and waits until the service holds it.
  void open() {
    client->connect(QStringLiteral("token-1"));
    QTRY_COMPARE(fake.connectedWebSockets(), 1);
    QTRY_VERIFY(client->isOpen());
  }
  // Waits until the client has given up its socket and waits for the reconnect timer.
  void waitForReconnectTimer() { QTRY_VERIFY(client->hasReconnectPending() && !client->isConnecting()); }
  // Advances by `delay` minus a millisecond (nothing happens), then the last millisecond (one
  // more connection arrives at the relay).
  void expectAttemptAfter(std::chrono::milliseconds delay) {
    const int before = relay->accepted();
    clock.advance(delay - 1ms);
    QTest::qWait(30);
    QCOMPARE(relay->accepted(), before);
    clock.advance(1ms);
    QTRY_COMPARE(relay->accepted(), before + 1);
  }
};

}  // namespace

class TestWsClient : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void address_data() {
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QString>("address");
    QTest::newRow("https on 8443: no port") << "https://api.example.com:8443"
                                            << "wss://api.example.com/ws?token=a.b-c_d";
    QTest::newRow("https") << "https://api.example.com"
                           << "wss://api.example.com/ws?token=a.b-c_d";
    QTest::newRow("http on 8080: 8081") << "http://127.0.0.1:8080"
                                        << "ws://127.0.0.1:8081/ws?token=a.b-c_d";
  }
  void address() {
    QFETCH(QString, endpoint);
    const ServiceConfig config{endpoint, QString()};
    QTEST(WsClient::addressWithToken(config.webSocketUrl(), QStringLiteral("a.b-c_d")).toString(), "address");
  }

  void backoffGrowsToThirtyAndResetsAfterAStableConnection() {
    Fixture f;
    f.relay->setMode(TcpRelay::Mode::refuse);
    f.client->connect(QStringLiteral("token-1"));
    QTRY_COMPARE(f.relay->accepted(), 1);
    for (auto delay : {3s, 6s, 12s, 24s, 30s, 30s}) {
      f.waitForReconnectTimer();
      f.expectAttemptAfter(delay);
    }
    // The service comes back: the next opening succeeds and stays open 30 s.
    f.relay->setMode(TcpRelay::Mode::forward);
    f.waitForReconnectTimer();
    f.expectAttemptAfter(30s);
    QTRY_VERIFY(f.client->isOpen());
    f.clock.advance(30s);
    QTest::qWait(50);
    QVERIFY(f.client->isOpen());
    f.fake.closeWebSockets();
    f.waitForReconnectTimer();
    f.expectAttemptAfter(3s);
    QTRY_VERIFY(f.client->isOpen());
  }

  // A service that accepts and drops at once does not reset the back-off.
  void quickClosesKeepGrowingTheDelay() {
    Fixture f;
    f.open();
    for (auto delay : {3s, 6s, 12s}) {
      f.clock.advance(5s);
      f.fake.closeWebSockets();
      f.waitForReconnectTimer();
      f.expectAttemptAfter(delay);
      QTRY_VERIFY(f.client->isOpen());
    }
  }

  void disconnectDuringTheHandshakeLeavesNothingOpen() {
    Fixture f;
    f.relay->setMode(TcpRelay::Mode::freeze);
    f.client->connect(QStringLiteral("token-1"));
    QTRY_COMPARE(f.relay->accepted(), 1);
    QVERIFY(f.client->isConnecting());
    f.client->disconnect();
    f.relay->setMode(TcpRelay::Mode::forward);
    QTest::qWait(100);
    f.clock.advance(120s);
    QTest::qWait(50);
    QCOMPARE(f.fake.connectedWebSockets(), 0);
    QCOMPARE(f.relay->accepted(), 1);
    QVERIFY(!f.client->hasReconnectPending());
    QCOMPARE(f.tokensAsked, 0);
  }

  void aServerCloseReconnectsAfterThreeSecondsWithAFreshToken() {
    Fixture f;
    f.open();
    QCOMPARE(f.reconnects, 0);
    f.fake.closeWebSockets();
    f.waitForReconnectTimer();
    QCOMPARE(f.tokensAsked, 0);
    f.expectAttemptAfter(3s);
    QTRY_COMPARE(f.fake.connectedWebSockets(), 1);
    QCOMPARE(f.tokensAsked, 1);
    QCOMPARE(QUrlQuery(f.fake.webSocketConnections().last()).queryItemValue(QStringLiteral("token")),
             QStringLiteral("token-2"));
    QTRY_COMPARE(f.reconnects, 1);
    // Each further opening counts as a reconnect.
    f.fake.closeWebSockets();
    f.waitForReconnectTimer();
    f.clock.advance(6s);
    QTRY_COMPARE(f.reconnects, 2);
  }

  // start() reads its token like a reconnect: a failed read is retried on the back-off, and a
  // read that ends after disconnect() opens nothing, also when the client was started again and
  // its own read is still on the way.
  void startReadsItsTokenLikeAReconnect_data() {
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QString>("token");
    QTest::newRow("a failed read is retried") << QStringList{"throw", "token-b"} << "token-b";
    QTest::newRow("the earlier read ends first") << QStringList{"held", "held"} << "token-b";
  }
  void startReadsItsTokenLikeAReconnect() {
    QFETCH(QStringList, script);
    Fixture f;
    f.script = script;
    f.client->start();
    if (script.first() == QLatin1String("held")) {
      QTRY_COMPARE(f.held.size(), size_t(1));
      f.client->disconnect();
      f.client->start();
      QTRY_COMPARE(f.held.size(), size_t(2));
      // The first session's token arrives while the second one still waits for its own.
      f.held[0]->addResult(QStringLiteral("token-a"));
      f.held[0]->finish();
      QTest::qWait(100);
      QCOMPARE(f.relay->accepted(), 0);
      f.held[1]->addResult(QStringLiteral("token-b"));
      f.held[1]->finish();
    } else {
      f.waitForReconnectTimer();
      f.expectAttemptAfter(3s);
    }
    QTRY_COMPARE(f.fake.connectedWebSockets(), 1);
    QTest::qWait(50);
    QCOMPARE(f.fake.webSocketConnections().size(), 1);
    QTEST(QUrlQuery(f.fake.webSocketConnections().last()).queryItemValue(QStringLiteral("token")), "token");
    QCOMPARE(f.relay->accepted(), 1);
  }

  // The address carries the token: with every category at debug, no line shows it.
  void noLogLineHoldsTheToken() {
    static QStringList lines;
    lines.clear();
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true\nqt.*.debug=false"));
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { lines << text; });
    {
      Fixture f;
      f.open();
      f.fake.closeWebSockets();
      f.waitForReconnectTimer();
      f.clock.advance(3s);
      QTRY_VERIFY(f.client->isOpen());
      f.client->disconnect();
    }
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    QVERIFY(lines.size() >= 4);
    for (const QString& line : std::as_const(lines))
      QVERIFY2(!line.contains(QLatin1String("token-")), qPrintable(line));
  }

  void pingsKeepTheSocketAndAMissingPongDropsIt() {
    Fixture f;
    f.open();
    for (int i = 0; i < 3; ++i) {
      f.clock.advance(WsClient::kPingInterval);
      QTest::qWait(100);  // the pong comes back over the relay
    }
    QVERIFY(f.client->isOpen());
    QCOMPARE(f.relay->accepted(), 1);

    f.relay->setMode(TcpRelay::Mode::freeze);
    f.clock.advance(WsClient::kPingInterval);  // sent, never answered
    QTest::qWait(50);
    QVERIFY(f.client->isOpen());
    f.clock.advance(WsClient::kPingInterval);  // no pong by the next ping: dropped
    f.waitForReconnectTimer();
    QCOMPARE(f.client->attempt(), 1);  // one reconnect for the drop
    f.relay->setMode(TcpRelay::Mode::forward);
    f.relay->dropAll();
    QTest::qWait(50);
    QCOMPARE(f.client->attempt(), 1);
    f.expectAttemptAfter(3s);
    QTRY_VERIFY(f.client->isOpen());
  }

  void noTokenEndsTheLoop() {
    Fixture f;
    f.client->connect(std::nullopt);
    f.client->connect(QString());
    QTest::qWait(50);
    QCOMPARE(f.relay->accepted(), 0);
    QVERIFY(!f.client->hasReconnectPending());

    f.open();
    f.tokenGone = true;
    f.fake.closeWebSockets();
    f.waitForReconnectTimer();
    f.clock.advance(3s);
    QTRY_COMPARE(f.tokensAsked, 1);
    QTest::qWait(50);
    QVERIFY(!f.client->hasReconnectPending());
    QCOMPARE(f.relay->accepted(), 1);
  }

  void frames_data() {
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<bool>("binary");
    QTest::addColumn<bool>("delivered");
    QTest::newRow("object") << QByteArray("{\"type\":\"self_sync\"}") << false << true;
    QTest::newRow("common notice") << QByteArray("{\"kind\":\"common\",\"from_user_id\":\"1002\"}") << false
                                   << true;
    QTest::newRow("list") << QByteArray("[{\"type\":\"self_sync\"}]") << false << false;
    QTest::newRow("number") << QByteArray("42") << false << false;
    QTest::newRow("not JSON") << QByteArray("self_sync") << false << false;
    QTest::newRow("truncated") << QByteArray("{\"type\":") << false << false;
    QTest::newRow("binary object") << QByteArray("{\"type\":\"self_sync\"}") << true << false;
    QTest::newRow("nested too deep") << (QByteArray("{\"a\":") + QByteArray(200, '[') + QByteArray(200, ']') +
                                         "}")
                                     << false << false;
  }
  void frames() {
    QFETCH(QByteArray, frame);
    QFETCH(bool, binary);
    QFETCH(bool, delivered);
    Fixture f;
    f.open();
    if (binary)
      f.fake.sendBinaryToWebSockets(frame);
    else
      f.fake.sendToWebSockets(frame);
    f.fake.sendToWebSockets("{\"end\":true}");
    QTRY_VERIFY(!f.messages.isEmpty() && f.messages.last().contains("end"));
    QCOMPARE(f.messages.size(), delivered ? 2 : 1);
    if (delivered) QCOMPARE(f.messages.first(), Json::parse(frame.toStdString()));
  }

  void aMessagePastTheCapDropsTheSocket() {
    // A message past the cap is never delivered: the socket drops and reconnects on the back-off,
    // and notices on the new socket arrive.
    Fixture f;
    f.client->setMaxMessageBytes(64 * 1024);
    f.open();
    f.fake.sendToWebSockets("{\"a\":\"" + QByteArray(200 * 1024, 'x') + "\"}");
    f.waitForReconnectTimer();
    QVERIFY(f.messages.isEmpty());
    f.expectAttemptAfter(3s);
    QTRY_COMPARE(f.fake.connectedWebSockets(), 1);
    QTRY_VERIFY(f.client->isOpen());
    f.fake.sendToWebSockets("{\"end\":true}");
    QTRY_COMPARE(f.messages.size(), 1);
    QVERIFY(f.messages.first().contains("end"));
  }
};

QTEST_GUILESS_MAIN(TestWsClient)
#include "tst_ws_client.moc"
