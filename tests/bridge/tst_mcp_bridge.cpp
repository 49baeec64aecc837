// The bridge over real loopback HTTP: origin and nonce checks, dispatch, ports, the handshake
// file, and the self-test against it.
#include "core/bridge/mcp_bridge.h"
#include "core/bridge/mcp_self_test.h"
#include "core/config/app_profile.h"
#include "l10n/app_localizations.h"
#include "raw_http.h"
#include "route_stub.h"
#include "test_platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QtTest>

using namespace quarn;
using Json = nlohmann::ordered_json;
using Headers = QList<std::pair<QByteArray, QByteArray>>;

class TstMcpBridge : public QObject {
  Q_OBJECT

  test::TestPlatform tp;
  test::RouteStub routes;
  std::unique_ptr<McpBridge> bridge;

  void startBridge() {
    bridge = std::make_unique<McpBridge>(routes.dispatcher(), tp.folders);
    QCoro::waitFor(bridge->start());
    QVERIFY(bridge->port() > 0);
  }

  Json handshake() const {
    QFile f(bridge->handshakePath());
    if (!f.open(QIODevice::ReadOnly)) return {};
    return Json::parse(f.readAll().toStdString(), nullptr, false);
  }

 private Q_SLOTS:
  void init() {
    AppProfile::setIdForTesting(QString());
    QFile::remove(McpBridge::handshakePath(*tp.folders));
    routes = {};
  }

  void cleanup() { bridge.reset(); }

  void requests_data() {
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<Headers>("headers");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("routeCalls");

    // "$" stands for the bridge's nonce.
    const QByteArray good = "$";
    const auto nonce = [&](const QByteArray& v) { return Headers{{"x-quarn-nonce", v}}; };
    const QByteArray ping = "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\"}";
    QTest::newRow("origin refused before the nonce is looked at")
        << QByteArray("POST") << QByteArray("/mcp")
        << Headers{{"x-quarn-nonce", good}, {"Origin", "http://evil.test"}} << ping << 403
        << QByteArray("{\"error\":\"origin_not_allowed\"}") << 0;
    QTest::newRow("an empty origin header is still an origin")
        << QByteArray("POST") << QByteArray("/mcp") << Headers{{"x-quarn-nonce", good}, {"Origin", ""}}
        << ping << 403 << QByteArray("{\"error\":\"origin_not_allowed\"}") << 0;
    QTest::newRow("no nonce") << QByteArray("POST") << QByteArray("/mcp") << Headers{} << ping << 401
                              << QByteArray("{\"error\":\"bad_nonce\"}") << 0;
    QTest::newRow("wrong header nonce") << QByteArray("POST") << QByteArray("/mcp") << nonce("0123") << ping
                                        << 401 << QByteArray("{\"error\":\"bad_nonce\"}") << 0;
    QTest::newRow("query token when there is no header")
        << QByteArray("POST") << QByteArray("/mcp?token=$") << Headers{} << ping << 200
        << QByteArray("{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":{}}") << 0;
    QTest::newRow("the header wins over a right query token")
        << QByteArray("POST") << QByteArray("/mcp?token=$") << nonce("wrong") << ping << 401
        << QByteArray("{\"error\":\"bad_nonce\"}") << 0;
    QTest::newRow("an empty header wins over a right query token")
        << QByteArray("POST") << QByteArray("/mcp?token=$") << nonce("") << ping << 401
        << QByteArray("{\"error\":\"bad_nonce\"}") << 0;
    QTest::newRow("notification gets 202 without body")
        << QByteArray("POST") << QByteArray("/mcp") << nonce(good)
        << QByteArray("{\"jsonrpc\":\"2.0\",\"method\":\"notifications/initialized\"}") << 202 << QByteArray()
        << 0;
    QTest::newRow("GET on /mcp is not allowed")
        << QByteArray("GET") << QByteArray("/mcp") << nonce(good) << QByteArray() << 405
        << QByteArray("{\"error\":\"method_not_allowed\"}") << 0;
    QTest::newRow("GET without nonce is refused first")
        << QByteArray("GET") << QByteArray("/mcp") << Headers{} << QByteArray() << 401
        << QByteArray("{\"error\":\"bad_nonce\"}") << 0;
    QTest::newRow("an empty body reaches the route as {}")
        << QByteArray("POST") << QByteArray("/spaces") << nonce(good) << QByteArray() << 200
        << QByteArray("{\"spaces\":[]}") << 1;
    QTest::newRow("a list body fails")
        << QByteArray("POST") << QByteArray("/spaces") << nonce(good) << QByteArray("[]") << 500
        << QByteArray("{\"error\":\"request body is not a JSON object\"}") << 0;
    // Bodies nested 100,000 deep are refused while they are read; nothing reaches a route.
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    const QByteArray tooDeep = "{\"error\":\"nested deeper than 128 levels\"}";
    QTest::newRow("tool arguments nested too deep")
        << QByteArray("POST") << QByteArray("/mcp") << nonce(good)
        << "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"tools/call\",\"params\":{\"name\":\"list_spaces\","
           "\"arguments\":" +
               deep + "}}"
        << 500 << tooDeep << 0;
    QTest::newRow("an id nested too deep")
        << QByteArray("POST") << QByteArray("/mcp") << nonce(good)
        << "{\"jsonrpc\":\"2.0\",\"id\":" + deep + ",\"method\":\"ping\"}" << 500 << tooDeep << 0;
    QTest::newRow("a method nested too deep")
        << QByteArray("POST") << QByteArray("/mcp") << nonce(good)
        << "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":" + deep + "}" << 500 << tooDeep << 0;
    QTest::newRow("a publish member nested too deep")
        << QByteArray("POST") << QByteArray("/publish") << nonce(good) << "{\"session\":" + deep + "}" << 500
        << tooDeep << 0;
    QTest::newRow("a space argument nested too deep")
        << QByteArray("POST") << QByteArray("/footprints") << nonce(good) << "{\"space\":" + deep + "}" << 500
        << tooDeep << 0;
    QTest::newRow("a body that is not UTF-8 fails")
        << QByteArray("POST") << QByteArray("/spaces") << nonce(good) << QByteArray("{\"a\":\"\xff\"}") << 500
        << QByteArray("{\"error\":\"request body is not UTF-8\"}") << 0;
  }

  void requests() {
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(Headers, headers);
    QFETCH(QByteArray, body);
    routes.answer = Json{{"spaces", Json::array()}};
    startBridge();
    const QByteArray n = bridge->nonce().toLatin1();
    for (auto& h : headers) h.second.replace("$", n);
    path.replace("$", n);

    const test::RawAnswer a = test::rawRequest(bridge->port(), method, path, headers, body);
    QTEST(a.status, "status");
    QTEST(a.body, "answer");
    QCOMPARE(a.header("content-type").value_or(""), QByteArray("application/json; charset=utf-8"));
    QTEST(int(routes.calls.size()), "routeCalls");
    if (a.status == 405) QCOMPARE(a.header("allow").value_or(""), QByteArray("POST"));
    if (!routes.calls.isEmpty())
      QCOMPARE(QString::fromStdString(routes.calls[0].body.dump()), QStringLiteral("{}"));
  }

  void routeFailuresAndEmptyAnswers() {
    startBridge();
    const Headers h{{"x-quarn-nonce", bridge->nonce().toLatin1()}};
    routes.answer = Json();
    test::RawAnswer a = test::rawRequest(bridge->port(), "POST", "/scan", h, "{\"x\":1}");
    QCOMPARE(a.status, 200);
    QCOMPARE(a.body, QByteArray("{}"));
    QCOMPARE(routes.calls.last().path, QStringLiteral("/scan"));
    QCOMPARE(QString::fromStdString(routes.calls.last().body.dump()), QStringLiteral("{\"x\":1}"));

    routes.answer = Json("service refused");
    routes.fail = true;
    a = test::rawRequest(bridge->port(), "POST", "/spaces", h);
    QCOMPARE(a.status, 500);
    QCOMPARE(a.body, QByteArray("{\"error\":\"service refused\"}"));
  }

  void clientLeavingBeforeTheAnswer() {
    routes.delay = std::chrono::milliseconds(200);
    startBridge();
    {
      QTcpSocket gone;
      gone.connectToHost(QHostAddress::LocalHost, bridge->port());
      QVERIFY(gone.waitForConnected(2000));
      gone.write("POST /spaces HTTP/1.1\r\nHost: x\r\nx-quarn-nonce: " + bridge->nonce().toLatin1() +
                 "\r\nContent-Length: 0\r\n\r\n");
      QVERIFY(gone.waitForBytesWritten(2000));
      QTest::qWait(50);
      gone.abort();
    }
    QTest::qWait(400);  // the late answer finds no socket
    routes.delay = {};
    const auto a =
        test::rawRequest(bridge->port(), "POST", "/spaces", {{"x-quarn-nonce", bridge->nonce().toLatin1()}});
    QCOMPARE(a.status, 200);
  }

  void handshakeFileAndNonce() {
    startBridge();
    // Another program on the default port makes every start take a new nonce (see ports()).
    if (bridge->port() != McpBridge::kDefaultPort) QSKIP("47800 is held by another program");
    const QString first = bridge->nonce();
    QCOMPARE(first.size(), 64);
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(first).hasMatch());
    const Json file = handshake();
    QCOMPARE(QString::fromStdString(file.dump()),
             QStringLiteral("{\"port\":%1,\"url\":\"http://127.0.0.1:%1/mcp\",\"nonce\":\"%2\",\"pid\":%3}")
                 .arg(bridge->port())
                 .arg(first)
                 .arg(QCoreApplication::applicationPid()));
    QCOMPARE(bridge->mcpUrl(), QStringLiteral("http://127.0.0.1:%1/mcp").arg(bridge->port()));
    const auto perms = QFile::permissions(bridge->handshakePath());
    QVERIFY(!(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                       QFileDevice::WriteOther)));

    // Stopped: refused, the file and the nonce stay; restarted: the same nonce.
    const quint16 port = quint16(bridge->port());
    QCoro::waitFor(bridge->stop());
    QCOMPARE(bridge->port(), 0);
    QCOMPARE(bridge->mcpUrl(), QString());
    QCOMPARE(bridge->nonce(), first);
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(!probe.waitForConnected(1000));
    QCOMPARE(handshake()["nonce"], first.toStdString());
    QCoro::waitFor(bridge->start());
    if (bridge->port() != McpBridge::kDefaultPort) QSKIP("47800 was taken by another program meanwhile");
    QCOMPARE(bridge->nonce(), first);

    // A fresh process reads the stored nonce; a short or missing one is replaced.
    bridge.reset();
    startBridge();
    if (bridge->port() != McpBridge::kDefaultPort) QSKIP("47800 was taken by another program meanwhile");
    QCOMPARE(bridge->nonce(), first);
    bridge.reset();
    QFile f(McpBridge::handshakePath(*tp.folders));
    QVERIFY(f.open(QIODevice::WriteOnly));
    const QString reused(32, u'k');
    f.write(QByteArray("{\"nonce\":\"") + reused.toLatin1() + "\"}");
    f.close();
    startBridge();
    if (bridge->port() != McpBridge::kDefaultPort) QSKIP("47800 was taken by another program meanwhile");
    QCOMPARE(bridge->nonce(), reused);
    bridge.reset();
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("{\"nonce\":\"") + QByteArray(31, 'k') + "\"}");
    f.close();
    startBridge();
    QCOMPARE(bridge->nonce().size(), 64);
    QVERIFY(bridge->nonce() != first);
    bridge.reset();
    QVERIFY(QFile::remove(McpBridge::handshakePath(*tp.folders)));
    startBridge();
    QCOMPARE(bridge->nonce().size(), 64);
  }

  void ports() {
    // The default profile takes 47800 while it is free, any port once it is taken.
    {
      QTcpServer probe;
      if (!probe.listen(QHostAddress::LocalHost, McpBridge::kDefaultPort))
        QSKIP("47800 is held by another program");
    }
    startBridge();
    QCOMPARE(bridge->port(), int(McpBridge::kDefaultPort));
    const QString given = bridge->nonce();
    bridge.reset();

    // Whoever holds 47800 has received the nonce from the AI clients: a new one is taken, and
    // the handshake file names it with the new port.
    QTcpServer holder;
    QVERIFY(holder.listen(QHostAddress::LocalHost, McpBridge::kDefaultPort));
    startBridge();
    QVERIFY(bridge->port() != McpBridge::kDefaultPort);
    QCOMPARE(handshake()["port"].get<int>(), bridge->port());
    QCOMPARE(bridge->nonce().size(), 64);
    QVERIFY(bridge->nonce() != given);
    QCOMPARE(QString::fromStdString(handshake()["nonce"].get<std::string>()), bridge->nonce());
    test::RawAnswer old = test::rawRequest(quint16(bridge->port()), "POST", "/mcp",
                                           {{"x-quarn-nonce", given.toLatin1()}}, "{}");
    QCOMPARE(old.status, 401);
    holder.close();
    bridge.reset();

    // A named profile never takes 47800 and has its own handshake file.
    AppProfile::setIdForTesting(QStringLiteral("work"));
    startBridge();
    QVERIFY(bridge->port() != McpBridge::kDefaultPort);
    QVERIFY(bridge->handshakePath().endsWith(AppProfile::scoped(QStringLiteral("mcp_bridge")) + ".json"));
    QCOMPARE(handshake()["port"].get<int>(), bridge->port());
    AppProfile::setIdForTesting(QString());
  }

  // The service's reason may repeat the request's Authorization header: the caller reads it
  // masked, as the logs do.
  void failuresAreMasked_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::newRow("plain route") << QByteArray("/spaces") << QByteArray("{}") << 500;
    QTest::newRow("tool call") << QByteArray("/mcp")
                               << QByteArray(R"({"jsonrpc":"2.0","id":7,"method":"tools/call",)"
                                             R"("params":{"name":"quarn_spaces","arguments":{}}})")
                               << 200;
  }
  void failuresAreMasked() {
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    const std::string token = "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiI0MiJ9.c2lnbmF0dXJl";
    routes.answer = Json("ApiException(code=500, status=500, errKey=bad header for Authorization: Bearer " +
                         token + " at /team/list): Operation failed");
    routes.fail = true;
    startBridge();
    const test::RawAnswer got = test::rawRequest(quint16(bridge->port()), "POST", path,
                                                 {{"x-quarn-nonce", bridge->nonce().toLatin1()}}, body);
    QCOMPARE(got.status, status);
    QVERIFY2(!got.body.contains(QByteArray::fromStdString(token)), got.body.constData());
    QVERIFY2(got.body.contains("Bearer ***"), got.body.constData());
    QVERIFY2(got.body.contains("at /team/list"), got.body.constData());
  }

  void handshakeReplacesAPlantedLink() {
    // A link planted where the handshake goes is replaced by the file; what it points at stays.
    const QString path = McpBridge::handshakePath(*tp.folders);
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString target = tp.folders->appSupport() + QStringLiteral("/victim.txt");
    {
      QFile f(target);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("precious");
    }
    QVERIFY(QFile::link(target, path));
    startBridge();
    QVERIFY(!QFileInfo(path).isSymLink());
    QCOMPARE(QString::fromStdString(handshake()["nonce"].get<std::string>()), bridge->nonce());
    QCOMPARE(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    QFile victim(target);
    QVERIFY(victim.open(QIODevice::ReadOnly));
    QCOMPARE(victim.readAll(), QByteArray("precious"));
    QVERIFY(!bridge->handshakeFailed());
    QFile::remove(target);
  }

  void handshakeThatCannotBeWritten() {
    // The handshake's place is a folder: the bridge still answers, and says what went wrong.
    const QString path = McpBridge::handshakePath(*tp.folders);
    QVERIFY(QDir().mkpath(path));
    startBridge();
    QVERIFY(bridge->handshakeFailed());
    const test::RawAnswer got = test::rawRequest(quint16(bridge->port()), "POST", "/mcp",
                                                 {{"x-quarn-nonce", bridge->nonce().toLatin1()}},
                                                 R"({"jsonrpc":"2.0","id":1,"method":"ping"})");
    QCOMPARE(got.status, 200);
    QCoro::waitFor(bridge->stop());
    QVERIFY(!bridge->handshakeFailed());
    QVERIFY(QDir(path).removeRecursively());
    QCoro::waitFor(bridge->start());
    QVERIFY(!bridge->handshakeFailed());
    QCOMPARE(QString::fromStdString(handshake()["nonce"].get<std::string>()), bridge->nonce());
  }

  void selfTest_data() {
    QTest::addColumn<bool>("wrongNonce");
    QTest::addColumn<bool>("routeFails");
    QTest::addColumn<int>("stage");
    QTest::addColumn<int>("tools");
    QTest::addColumn<int>("spaces");
    QTest::addColumn<QString>("label");
    QTest::newRow("all good") << false << false << int(McpStage::ok) << 4 << 2
                              << "All good: 4 tools available, 2 spaces read.";
    QTest::newRow("wrong nonce") << true << false << int(McpStage::handshake) << 0 << 0
                                 << "Launched but no handshake";
    QTest::newRow("service refuses") << false << true << int(McpStage::bridge) << 4 << 0
                                     << "Component is fine";
  }

  void selfTest() {
    QFETCH(bool, wrongNonce);
    QFETCH(bool, routeFails);
    setGlobalL10n(lookupAppLocalizations(QStringLiteral("en")));
    routes.answer =
        routeFails ? Json("refused") : Json{{"spaces", Json::array({Json::object(), Json::object()})}};
    routes.fail = routeFails;
    startBridge();
    const auto r =
        QCoro::waitFor(McpSelfTest::runHttp(bridge->mcpUrl(), wrongNonce ? "nope" : bridge->nonce()));
    QTEST(int(r.stage), "stage");
    QTEST(r.toolCount, "tools");
    QTEST(r.spaceCount, "spaces");
    QFETCH(QString, label);
    QVERIFY2(r.label().startsWith(label), qPrintable(r.label()));
  }

  void selfTestWithNothingListening() {
    startBridge();
    const QString url = bridge->mcpUrl();
    QCoro::waitFor(bridge->stop());
    const auto r = QCoro::waitFor(McpSelfTest::runHttp(url, bridge->nonce()));
    QCOMPARE(r, (McpSelfTestResult{McpStage::handshake, 0, 0}));
  }
};

QTEST_GUILESS_MAIN(TstMcpBridge)
#include "tst_mcp_bridge.moc"
