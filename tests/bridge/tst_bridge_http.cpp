// The bridge's HTTP front under hostile input, over raw loopback sockets: every refusal is an
// answer and a closed connection, bodies are never buffered before the headers are accepted, idle
// connections are closed and their number is capped, and a good request is answered afterwards.
#include "core/bridge/mcp_bridge.h"
#include "route_stub.h"
#include "test_platform.h"

#include <QTcpSocket>
#include <QThread>
#include <QtTest>

#include <atomic>

using namespace quarn;

namespace {

// What came back on one connection.
struct Exchange {
  int status = 0;  // of the last answer; 0: none
  QList<int> statuses;
  QByteArray body;  // of the last answer
  bool closed = false;
};

// Splits complete answers off `data`; statuses and the last body go into `out`.
void readAnswers(QByteArray& data, Exchange* out) {
  for (;;) {
    const qsizetype end = data.indexOf("\r\n\r\n");
    if (end < 0) return;
    const QByteArray head = data.left(end);
    qsizetype length = 0;
    for (const QByteArray& line : head.split('\n')) {
      if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
    }
    if (data.size() < end + 4 + length) return;
    out->statuses << head.split(' ').value(1).toInt();
    out->status = out->statuses.last();
    out->body = data.mid(end + 4, length);
    data.remove(0, end + 4 + length);
  }
}

// A client connection that collects the bridge's answers as they arrive.
struct Client {
  QTcpSocket socket;
  QByteArray received;
  Exchange got;

  // False when the connection could not be made.
  bool open(quint16 port) {
    QObject::connect(&socket, &QTcpSocket::readyRead, [this] {
      received += socket.readAll();
      readAnswers(received, &got);
    });
    QObject::connect(&socket, &QTcpSocket::disconnected, [this] { got.closed = true; });
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(3000);
  }
  // Closing it from here on is not the bridge closing it.
  void leave() { socket.disconnect(); }
};

// Sends `bytes` on a new connection and collects answers until `answers` arrived and (when
// `untilClosed`) the bridge closed the connection, or `waitMs` passed.
Exchange exchange(quint16 port, const QByteArray& bytes, int answers = 1, bool untilClosed = true,
                  int waitMs = 5000) {
  Client client;
  if (!client.open(port)) return client.got;
  client.socket.write(bytes);
  const Exchange& out = client.got;
  (void)QTest::qWaitFor([&] { return out.statuses.size() >= answers && (!untilClosed || out.closed); },
                        waitMs);
  if (!untilClosed) QTest::qWait(100);  // a connection that should stay open does
  client.leave();
  return out;
}

const QByteArray kPing = R"({"jsonrpc":"2.0","id":1,"method":"ping"})";

// One blocking exchange, for a thread without an event loop: the status of the first answer, 0
// when none came.
int blockingStatus(quint16 port, const QByteArray& bytes) {
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, port);
  if (!socket.waitForConnected(3000)) return 0;
  socket.write(bytes);
  QByteArray received;
  Exchange out;
  while (out.statuses.isEmpty() && socket.waitForReadyRead(5000)) {
    received += socket.readAll();
    readAnswers(received, &out);
  }
  return out.status;
}

}  // namespace

Q_DECLARE_METATYPE(QList<int>)

class TstBridgeHttp : public QObject {
  Q_OBJECT

  test::TestPlatform tp;
  test::RouteStub routes;
  std::unique_ptr<McpBridge> bridge;
  QByteArray nonce;

  void startBridge(BridgeHttpLimits limits = {}) {
    bridge = std::make_unique<McpBridge>(routes.dispatcher(), tp.folders);
    bridge->setLimits(limits);
    QCoro::waitFor(bridge->start());
    QVERIFY(bridge->port() > 0);
    nonce = bridge->nonce().toLatin1();
  }
  quint16 port() const { return quint16(bridge->port()); }
  QByteArray post(const QByteArray& path, const QByteArray& body, const QByteArray& extra = {}) const {
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nx-quarn-nonce: " + nonce + "\r\n" + extra +
           "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
  }
  // A good request on a fresh connection is still answered.
  void stillAnswers() {
    const Exchange good = exchange(port(), post("/mcp", kPing), 1, false);
    QCOMPARE(good.status, 200);
    QCOMPARE(good.body, QByteArray(R"({"jsonrpc":"2.0","id":1,"result":{}})"));
  }

 private Q_SLOTS:
  void init() {
    routes = {};
    QFile::remove(McpBridge::handshakePath(*tp.folders));
  }
  void cleanup() { bridge.reset(); }

  void hostileRequests_data() {
    QTest::addColumn<QByteArray>("request");  // "$" stands for the nonce
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer");  // empty: not compared

    const QByteArray head = "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    const QByteArray withNonce = head + "x-quarn-nonce: $\r\n";
    QByteArray manyHeaders = withNonce;
    for (int i = 0; i < 100; ++i) manyHeaders += "x-filler-" + QByteArray::number(i) + ": 1\r\n";

    // Refused on the headers alone: the declared body is never sent, so an answer proves it was not awaited.
    QTest::newRow("no nonce, 300 MB declared") << head + "Content-Length: 314572800\r\n\r\n"
                                               << 401 << QByteArray(R"({"error":"bad_nonce"})");
    QTest::newRow("foreign origin, 300 MB declared")
        << withNonce + "Origin: http://evil.test\r\nContent-Length: 314572800\r\n\r\n"
        << 403 << QByteArray(R"({"error":"origin_not_allowed"})");
    QTest::newRow("localhost origin") << withNonce + "Origin: http://localhost\r\nContent-Length: 0\r\n\r\n"
                                      << 403 << QByteArray(R"({"error":"origin_not_allowed"})");
    QTest::newRow("loopback origin") << withNonce +
                                            "Origin: http://127.0.0.1:47800\r\nContent-Length: 0\r\n\r\n"
                                     << 403 << QByteArray(R"({"error":"origin_not_allowed"})");
    QTest::newRow("body over the limit, right nonce") << withNonce + "Content-Length: 5000000\r\n\r\n"
                                                      << 413 << QByteArray(R"({"error":"body_too_large"})");
    QTest::newRow("chunked body over the limit") << withNonce + "Transfer-Encoding: chunked\r\n\r\n400001\r\n"
                                                 << 413 << QByteArray(R"({"error":"body_too_large"})");
    // Headers that cannot be read whole are refused, never taken as missing.
    QTest::newRow("100 headers") << manyHeaders + "Content-Length: 0\r\n\r\n" << 431 << QByteArray();
    QTest::newRow("one header of 200 KB")
        << withNonce + "x-big: " + QByteArray(200 * 1024, 'a') + "\r\nContent-Length: 0\r\n\r\n"
        << 431 << QByteArray();
    QTest::newRow("query nonce, origin, 100 headers") << [] {
      QByteArray r = "POST /mcp?token=$ HTTP/1.1\r\nHost: 127.0.0.1\r\n";
      for (int i = 0; i < 100; ++i) r += "x-filler-" + QByteArray::number(i) + ": 1\r\n";
      return r + "Origin: http://evil.test\r\nContent-Length: 0\r\n\r\n";
    }() << 431 << QByteArray();
    // Framing that cannot be trusted.
    QTest::newRow("negative length") << withNonce + "Content-Length: -1\r\n\r\n"
                                     << 400 << QByteArray(R"({"error":"bad_content_length"})");
    QTest::newRow("length beyond 2^64") << withNonce + "Content-Length: 18446744073709551617\r\n\r\n"
                                        << 400 << QByteArray(R"({"error":"bad_content_length"})");
    QTest::newRow("length with a sign") << withNonce + "Content-Length: +2\r\n\r\n{}" << 400 << QByteArray();
    QTest::newRow("two different lengths")
        << withNonce + "Content-Length: 2\r\nContent-Length: 3\r\n\r\n{}" << 400 << QByteArray();
    QTest::newRow("length and chunked")
        << withNonce + "Content-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n{}" << 400
        << QByteArray(R"({"error":"bad_transfer_encoding"})");
    QTest::newRow("unknown coding") << withNonce + "Transfer-Encoding: gzip\r\n\r\n"
                                    << 400 << QByteArray(R"({"error":"bad_transfer_encoding"})");
    QTest::newRow("chunk size not hexadecimal")
        << withNonce + "Transfer-Encoding: chunked\r\n\r\nzz\r\n{}\r\n0\r\n\r\n"
        << 400 << QByteArray(R"({"error":"malformed_chunk"})");
    QTest::newRow("negative chunk size")
        << withNonce + "Transfer-Encoding: chunked\r\n\r\n-2\r\n{}\r\n0\r\n\r\n"
        << 400 << QByteArray(R"({"error":"malformed_chunk"})");
    QTest::newRow("chunk size past 2^64")
        << withNonce + "Transfer-Encoding: chunked\r\n\r\n1ffffffffffffffff\r\n{}\r\n0\r\n\r\n"
        << 400 << QByteArray(R"({"error":"malformed_chunk"})");
    QTest::newRow("chunk without its line end")
        << withNonce + "Transfer-Encoding: chunked\r\n\r\n2\r\n{}xx0\r\n\r\n"
        << 400 << QByteArray(R"({"error":"malformed_chunk"})");
    // Malformed lines.
    QTest::newRow("garbage request line")
        << QByteArray("GARBAGE\r\n\r\n") << 400 << QByteArray(R"({"error":"malformed_request"})");
    QTest::newRow("target without a slash") << QByteArray("POST mcp HTTP/1.1\r\n\r\n") << 400 << QByteArray();
    QTest::newRow("LF-only line ends") << QByteArray("POST /mcp HTTP/1.1\nHost: x\n\n") << 400
                                       << QByteArray(R"({"error":"malformed_request"})");
    QTest::newRow("LF-only header") << withNonce + "Content-Length: 0\n\r\n" << 400 << QByteArray();
    QTest::newRow("folded header") << withNonce + "x-a: 1\r\n  continued\r\nContent-Length: 0\r\n\r\n"
                                   << 400 << QByteArray(R"({"error":"malformed_header"})");
    QTest::newRow("blank before the colon") << withNonce + "Content-Length : 0\r\n\r\n"
                                            << 400 << QByteArray();
    QTest::newRow("control byte in a value") << withNonce + "x-a: 1\x01\r\nContent-Length: 0\r\n\r\n"
                                             << 400 << QByteArray();
    QTest::newRow("another protocol version")
        << QByteArray("POST /mcp HTTP/2.0\r\n\r\n") << 505 << QByteArray();
    QTest::newRow("request line of 10 KB") << "GET /" + QByteArray(10 * 1024, 'a') + " HTTP/1.1\r\n\r\n"
                                           << 414 << QByteArray();
    QTest::newRow("unknown expectation") << withNonce + "Expect: magic\r\nContent-Length: 0\r\n\r\n"
                                         << 400 << QByteArray();
  }
  void hostileRequests() {
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    QFETCH(QByteArray, answer);
    startBridge();
    request.replace("$", nonce);
    const Exchange got = exchange(port(), request);
    QCOMPARE(got.status, status);
    if (!answer.isEmpty()) QCOMPARE(got.body, answer);
    QVERIFY2(got.closed, "the connection stays open after a refusal");
    QVERIFY(routes.calls.isEmpty());
    QTRY_COMPARE(bridge->connectionCount(), 0);
    stillAnswers();
  }

  void refusedBodiesAreDroppedNotKept() {
    // The refused client keeps sending its body; the answer still reaches it and the bridge stays responsive.
    startBridge();
    QTcpSocket socket;
    Exchange out;
    QByteArray received;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] {
      received += socket.readAll();
      readAnswers(received, &out);
    });
    socket.connectToHost(QHostAddress::LocalHost, port());
    QVERIFY(socket.waitForConnected(3000));
    socket.write("POST /mcp HTTP/1.1\r\nHost: x\r\nContent-Length: 20000000\r\n\r\n");
    const QByteArray chunk(1024 * 1024, 'x');
    for (int i = 0; i < 20 && socket.state() == QAbstractSocket::ConnectedState; ++i) {
      socket.write(chunk);
      socket.waitForBytesWritten(200);
    }
    QTRY_COMPARE(out.status, 401);
    stillAnswers();
  }

  void goodFraming_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QList<int>>("statuses");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("routeBody");  // the last body a route saw; "" when none

    const QByteArray h = "POST /scan HTTP/1.1\r\nHost: x\r\nx-quarn-nonce: $\r\n";
    QTest::newRow("chunked body")
        << h + "Transfer-Encoding: chunked\r\n\r\n4;ext=1\r\n{\"a\"\r\n3\r\n:1}\r\n0\r\n\r\n"
        << QList<int>{200} << false << R"({"a":1})";
    QTest::newRow("chunked body with a trailer")
        << h + "Transfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\nx-t: 1\r\n\r\n"
        << QList<int>{200} << false << "{}";
    QTest::newRow("two requests on one connection")
        << h + "Content-Length: 7\r\n\r\n{\"a\":1}" + h + "Content-Length: 7\r\n\r\n{\"b\":2}"
        << QList<int>{200, 200} << false << R"({"b":2})";
    QTest::newRow("connection: close")
        << h + "Connection: close\r\nContent-Length: 2\r\n\r\n{}" << QList<int>{200} << true << "{}";
    QTest::newRow("HTTP/1.0 closes") << QByteArray("POST /scan HTTP/1.0\r\nx-quarn-nonce: $\r\n\r\n")
                                     << QList<int>{200} << true << "{}";
    QTest::newRow("100-continue") << h + "Expect: 100-continue\r\nContent-Length: 2\r\n\r\n{}"
                                  << QList<int>{100, 200} << false << "{}";
    QTest::newRow("a refusal ends the pipeline")
        << h + "Content-Length: -3\r\n\r\n" + h + "Content-Length: 2\r\n\r\n{}" << QList<int>{400} << true
        << "";
  }
  void goodFraming() {
    QFETCH(QByteArray, request);
    QFETCH(QList<int>, statuses);
    QFETCH(bool, closed);
    QFETCH(QString, routeBody);
    startBridge();
    request.replace("$", nonce);
    const Exchange got = exchange(port(), request, int(statuses.size()), closed);
    QCOMPARE(got.statuses, statuses);
    QCOMPARE(got.closed, closed);
    if (routeBody.isEmpty()) {
      QVERIFY(routes.calls.isEmpty());
    } else {
      QCOMPARE(QString::fromStdString(routes.calls.last().body.dump()), routeBody);
    }
  }

  // The route sees the decoded path, whether or not the target needed decoding.
  void targetsReachTheirRoute_data() {
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << QByteArray("/scan") << "/scan";
    QTest::newRow("percent-encoded") << QByteArray("/sc%61n") << "/scan";
    QTest::newRow("with a query") << QByteArray("/scan?x=1&y=%20") << "/scan";
    QTest::newRow("unreserved marks") << QByteArray("/a-b.c_d~e/f") << "/a-b.c_d~e/f";
    QTest::newRow("encoded blank") << QByteArray("/a%20b") << "/a b";
  }
  void targetsReachTheirRoute() {
    QFETCH(QByteArray, target);
    QFETCH(QString, path);
    startBridge();
    routes.calls.clear();
    const Exchange got = exchange(
        port(), "POST " + target + " HTTP/1.1\r\nx-quarn-nonce: " + nonce + "\r\nContent-Length: 2\r\n\r\n{}",
        1, false);
    QCOMPARE(got.status, 200);
    QCOMPARE(routes.calls.size(), 1);
    QCOMPARE(routes.calls.last().path, path);
  }

  // Each request starts the idle time afresh: a connection used more often than that stays open
  // however long it lives, and closes once left idle.
  void requestsKeepAConnectionOpen() {
    BridgeHttpLimits limits;
    limits.idleTimeout = std::chrono::milliseconds(300);
    startBridge(limits);
    Client client;
    QVERIFY(client.open(port()));
    const Exchange& got = client.got;
    for (int i = 1; i <= 6; ++i) {
      QTest::qWait(150);
      QVERIFY2(!got.closed, qPrintable(QStringLiteral("closed before request %1").arg(i)));
      client.socket.write(post("/mcp", kPing));
      QTRY_COMPARE(got.statuses.size(), i);
    }
    QTRY_VERIFY_WITH_TIMEOUT(got.closed, 3000);
    client.leave();
  }

  void idleAndSlowConnectionsAreClosed() {
    BridgeHttpLimits limits;
    limits.idleTimeout = std::chrono::milliseconds(300);
    startBridge(limits);
    // Nothing sent: closed without an answer.
    const Exchange idle = exchange(port(), QByteArray(), 1, true, 3000);
    QCOMPARE(idle.status, 0);
    QVERIFY(idle.closed);
    // Half a request: 408, closed.
    const Exchange slow =
        exchange(port(), "POST /mcp HTTP/1.1\r\nx-quarn-nonce: " + nonce + "\r\n", 1, true, 3000);
    QCOMPARE(slow.status, 408);
    QVERIFY(slow.closed);
    // A connection kept alive after an answer is closed once idle.
    const Exchange kept = exchange(port(), post("/mcp", kPing), 1, true, 3000);
    QCOMPARE(kept.status, 200);
    QVERIFY(kept.closed);
    QTRY_COMPARE(bridge->connectionCount(), 0);
  }

  void servingIsNotIdle() {
    // A route that takes longer than the idle time still answers on its connection.
    BridgeHttpLimits limits;
    limits.idleTimeout = std::chrono::milliseconds(200);
    routes.delay = std::chrono::milliseconds(600);
    startBridge(limits);
    const Exchange got = exchange(port(), post("/scan", "{}"), 1, false, 3000);
    QCOMPARE(got.status, 200);
  }

  void connectionsAreCapped() {
    // Every place held by a client that knows the nonce: a newcomer is turned away.
    BridgeHttpLimits limits;
    limits.maxConnections = 5;
    startBridge(limits);
    std::vector<std::unique_ptr<Client>> held;
    for (int i = 0; i < limits.maxConnections; ++i) {
      held.push_back(std::make_unique<Client>());
      QVERIFY(held.back()->open(port()));
      held.back()->socket.write(post("/mcp", kPing));
      QTRY_COMPARE(held.back()->got.status, 200);
    }
    QCOMPARE(bridge->connectionCount(), limits.maxConnections);
    const Exchange refused = exchange(port(), post("/mcp", kPing));
    QCOMPARE(refused.status, 503);
    QVERIFY(refused.closed);
    QCOMPARE(bridge->connectionCount(), limits.maxConnections);
    for (const auto& c : held) QVERIFY(!c->got.closed);
    held.front()->leave();
    held.front()->socket.abort();
    QTRY_COMPARE(bridge->connectionCount(), limits.maxConnections - 1);
    stillAnswers();
    for (const auto& c : held) c->leave();
  }

  // Places held by connections that never sent a request go, oldest first, to newcomers; those
  // that sent half a head are closed once the head time is up.
  void strangersGiveWay_data() {
    QTest::addColumn<QByteArray>("strangersSend");
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("half a head") << QByteArray("POST /mcp HTTP/1.1\r\nHost: x\r\n");
  }
  void strangersGiveWay() {
    QFETCH(QByteArray, strangersSend);
    BridgeHttpLimits limits;
    limits.maxConnections = 5;
    limits.headTimeout = std::chrono::milliseconds(20000);
    startBridge(limits);
    std::vector<std::unique_ptr<Client>> strangers;
    for (int i = 0; i < limits.maxConnections; ++i) {
      strangers.push_back(std::make_unique<Client>());
      QVERIFY(strangers.back()->open(port()));
      strangers.back()->socket.write(strangersSend);
    }
    QTRY_COMPARE(bridge->connectionCount(), limits.maxConnections);
    // Two good clients in turn, each taking the place of the oldest stranger and keeping it.
    std::vector<std::unique_ptr<Client>> good;
    for (int i = 0; i < 2; ++i) {
      good.push_back(std::make_unique<Client>());
      QVERIFY(good.back()->open(port()));
      good.back()->socket.write(post("/mcp", kPing));
      QTRY_COMPARE(good.back()->got.status, 200);
      QTRY_VERIFY(strangers[i]->got.closed);
    }
    QVERIFY(!strangers[2]->got.closed);
    QCOMPARE(bridge->connectionCount(), limits.maxConnections);
    // Those that passed the checks keep their places: with no stranger left, a newcomer is refused.
    for (int i = 2; i < limits.maxConnections; ++i) {
      good.push_back(std::make_unique<Client>());
      QVERIFY(good.back()->open(port()));
      good.back()->socket.write(post("/mcp", kPing));
      QTRY_COMPARE(good.back()->got.status, 200);
    }
    QCOMPARE(exchange(port(), post("/mcp", kPing)).status, 503);
    for (const auto& c : good) QVERIFY(!c->got.closed);
    for (const auto& c : good) c->leave();
    for (const auto& c : strangers) c->leave();
  }

  void headsMustArriveInTime_data() {
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<int>("status");  // 0: closed without an answer
    QTest::newRow("nothing") << QByteArray() << 0;
    QTest::newRow("half a head") << QByteArray("POST /mcp HTTP/1.1\r\nx-quarn-nonce: $\r\n") << 408;
    QTest::newRow("a byte") << QByteArray("P") << 408;
  }
  void headsMustArriveInTime() {
    // The head time runs from the connection's start; the idle time (long here) only between
    // requests of a client that passed the checks.
    QFETCH(QByteArray, sent);
    BridgeHttpLimits limits;
    limits.headTimeout = std::chrono::milliseconds(300);
    limits.idleTimeout = std::chrono::milliseconds(60000);
    startBridge(limits);
    sent.replace("$", nonce);
    const Exchange got = exchange(port(), sent, 1, true, 5000);
    QVERIFY2(got.closed, "a connection without a whole head stays open");
    QTEST(got.status, "status");
    // A client that passed the checks keeps its connection past the head time.
    Client kept;
    QVERIFY(kept.open(port()));
    kept.socket.write(post("/mcp", kPing));
    QTRY_COMPARE(kept.got.status, 200);
    QTest::qWait(900);  // three head times: the connection must still be open
    QVERIFY(!kept.got.closed);
    kept.socket.write(post("/mcp", kPing));
    QTRY_COMPARE(kept.got.statuses.size(), 2);
    kept.leave();
  }

  void bodiesPastTheBudgetAreRefused() {
    // One body held half-sent takes most of the budget: the next one that does not fit is
    // refused with 503 before its body is read, and is taken again once the first is answered.
    BridgeHttpLimits limits;
    limits.maxBodyBytesInFlight = 1024 * 1024;
    startBridge(limits);
    const QByteArray big = "{\"a\":\"" + QByteArray(700 * 1024, 'x') + "\"}";
    Client first;
    QVERIFY(first.open(port()));
    const QByteArray whole = post("/scan", big);
    first.socket.write(whole.left(whole.size() - 10));
    QTRY_VERIFY(bridge->bodyBytesInFlight() > 0);
    const Exchange refused = exchange(port(), post("/scan", big));
    QCOMPARE(refused.status, 503);
    QCOMPARE(refused.body, QByteArray(R"({"error":"server_busy"})"));
    QVERIFY(refused.closed);
    // A small body still fits.
    const Exchange small = exchange(port(), post("/scan", "{}"), 1, false);
    QCOMPARE(small.status, 200);
    first.socket.write(whole.right(10));
    QTRY_COMPARE(first.got.status, 200);
    QTRY_COMPARE(bridge->bodyBytesInFlight(), 0);
    const Exchange again = exchange(port(), post("/scan", big), 1, false);
    QCOMPARE(again.status, 200);
    QCOMPARE(routes.calls.size(), 3);
    first.leave();
  }

  void bodiesOfTinyValuesAreRefused_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QByteArray objects = "{\"a\":[{}";
    for (int i = 0; i < 150000; ++i) objects += ",{}";
    objects += "]}";
    QByteArray numbers = "{\"a\":[0";
    for (int i = 0; i < 150000; ++i) numbers += ",0";
    numbers += "]}";
    QByteArray within = "{\"a\":[0";
    for (int i = 0; i < 99000; ++i) within += ",0";
    within += "]}";
    QTest::newRow("150,000 empty objects") << objects << 500;
    QTest::newRow("150,000 numbers") << numbers << 500;
    QTest::newRow("99,000 numbers") << within << 200;
  }
  void bodiesOfTinyValuesAreRefused() {
    // A body within the size limit whose tree would be many times its size is refused while
    // it is parsed; the route never sees it.
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    startBridge();
    const Exchange got = exchange(port(), post("/scan", body), 1, false, 10000);
    QCOMPARE(got.status, status);
    if (status == 500) {
      QVERIFY2(got.body.contains("more than 100000 values"), got.body.constData());
      QVERIFY(routes.calls.isEmpty());
    } else {
      QCOMPARE(routes.calls.size(), 1);
    }
  }

  void answersWithoutTheOwnersThread_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("withNonce");
    QTest::addColumn<int>("status");
    QTest::newRow("tool list") << QByteArray("/mcp")
                               << QByteArray(R"({"jsonrpc":"2.0","id":3,"method":"tools/list"})") << true
                               << 200;
    QTest::newRow("missing nonce") << QByteArray("/mcp") << kPing << false << 401;
    QTest::newRow("body that is no object") << QByteArray("/spaces") << QByteArray("[]") << true << 500;
  }
  void answersWithoutTheOwnersThread() {
    // The bridge's own thread is held busy (no event loop runs on it) while these are answered.
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, body);
    QFETCH(bool, withNonce);
    QFETCH(int, status);
    startBridge();
    QByteArray request = post(path, body);
    if (!withNonce) request.replace("x-quarn-nonce: " + nonce + "\r\n", "");
    std::atomic<int> got{0};
    std::unique_ptr<QThread> client(QThread::create([&] { got = blockingStatus(port(), request); }));
    client->start();
    QVERIFY(client->wait(20000));
    QCOMPARE(got.load(), status);
    QVERIFY(routes.calls.isEmpty());
  }

  void requestsHandedOverBeforeAStopAreDropped() {
    startBridge();
    std::unique_ptr<QThread> client(QThread::create([&] { blockingStatus(port(), post("/scan", "{}")); }));
    client->start();
    // The request reaches the serving thread and is handed over while this thread is held.
    QThread::msleep(500);
    QCoro::waitFor(bridge->stop());
    QTest::qWait(100);
    QVERIFY(routes.calls.isEmpty());
    QVERIFY(client->wait(20000));
  }

  void stoppingDropsConnectionsAndLateAnswers() {
    routes.delay = std::chrono::milliseconds(200);
    startBridge();
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port());
    QVERIFY(socket.waitForConnected(3000));
    socket.write(post("/scan", "{}"));
    QTRY_COMPARE(routes.calls.size(), 1);
    QCoro::waitFor(bridge->stop());
    QTRY_COMPARE(socket.state(), QAbstractSocket::UnconnectedState);
    QTest::qWait(400);  // the route's late answer finds nothing to write to
    QVERIFY(socket.readAll().isEmpty());
  }
};

QTEST_MAIN(TstBridgeHttp)
#include "tst_bridge_http.moc"
