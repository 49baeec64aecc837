// The JSON-RPC side of the bridge: golden handshake and tool list, and the message rules.
#include "core/bridge/mcp_protocol.h"
#include "route_stub.h"

#include <QFile>
#include <QtTest>

using namespace quarn;
using Json = nlohmann::ordered_json;

Q_DECLARE_METATYPE(Json)

class TstMcpProtocol : public QObject {
  Q_OBJECT

  static std::optional<Json> handle(McpProtocol& p, const Json& message) {
    return QCoro::waitFor(p.handle(message));
  }

 private Q_SLOTS:
  void goldenAnswers_data() {
    QTest::addColumn<QString>("method");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("golden");
    QTest::newRow("initialize") << "initialize" << 1 << "initialize.json";
    QTest::newRow("tools/list") << "tools/list" << 2 << "tools_list.json";
  }

  void goldenAnswers() {
    QFETCH(QString, method);
    QFETCH(int, id);
    QFETCH(QString, golden);
    test::RouteStub routes;
    McpProtocol protocol(routes.dispatcher());
    const auto answer =
        handle(protocol, Json{{"jsonrpc", "2.0"}, {"id", id}, {"method", method.toStdString()}});
    QVERIFY(answer);
    QFile f(QStringLiteral(QUARN_BRIDGE_GOLDEN_DIR "/") + golden);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Byte for byte: member order, texts and line breaks all count.
    QCOMPARE(QString::fromStdString(answer->dump(2) + "\n"), QString::fromUtf8(f.readAll()));
    QVERIFY(routes.calls.isEmpty());
  }

  // The pre-encoded "tools/list" answer is byte for byte what the protocol answers, for every
  // kind of id; every other message is left to the protocol.
  void fixedAnswers_data() {
    QTest::addColumn<Json>("message");
    QTest::addColumn<bool>("fixed");
    const auto list = [](Json id) {
      return Json{{"jsonrpc", "2.0"}, {"id", std::move(id)}, {"method", "tools/list"}};
    };
    QTest::newRow("number id") << list(2) << true;
    QTest::newRow("zero id") << list(0) << true;
    QTest::newRow("negative id") << list(-17) << true;
    QTest::newRow("fractional id") << list(2.5) << true;
    QTest::newRow("text id") << list("a \"quoted\" é id") << true;
    QTest::newRow("object id") << list(Json{{"b", 1}, {"a", Json::array({1, "x"})}}) << true;
    QTest::newRow("with params") << Json{{"id", 3}, {"method", "tools/list"}, {"params", {{"cursor", "x"}}}}
                                 << true;
    QTest::newRow("notification") << Json{{"jsonrpc", "2.0"}, {"method", "tools/list"}} << false;
    QTest::newRow("null id") << list(nullptr) << false;
    QTest::newRow("initialize") << Json{{"id", 1}, {"method", "initialize"}} << false;
    QTest::newRow("tools/call") << Json{{"id", 1}, {"method", "tools/call"}} << false;
    QTest::newRow("no method") << Json{{"id", 1}} << false;
    QTest::newRow("not an object") << Json::array({1, 2}) << false;
  }
  void fixedAnswers() {
    QFETCH(Json, message);
    QFETCH(bool, fixed);
    const std::optional<QByteArray> encoded = McpProtocol::encodedFixedAnswer(message);
    QCOMPARE(encoded.has_value(), fixed);
    if (!fixed) return;
    test::RouteStub routes;
    McpProtocol protocol(routes.dispatcher());
    const auto answer = handle(protocol, message);
    QVERIFY(answer);
    QCOMPARE(*encoded, QByteArray::fromStdString(answer->dump()));
  }

  void instructionsAreFortyLines() {
    const QStringList lines = McpProtocol::instructions().split(u'\n');
    QCOMPARE(lines.size(), 40);
    QVERIFY(!McpProtocol::instructions().endsWith(u'\n'));
  }

  void messages_data() {
    QTest::addColumn<Json>("message");
    QTest::addColumn<Json>("routeAnswer");
    QTest::addColumn<bool>("routeFails");
    QTest::addColumn<Json>("expected");  // null: no response
    QTest::addColumn<QString>("routePath");
    QTest::addColumn<Json>("routeBody");

    const Json none;
    const Json obj = Json::object();
    const auto call = [](const char* tool, Json args) {
      return Json{{"jsonrpc", "2.0"},
                  {"id", 3},
                  {"method", "tools/call"},
                  {"params", {{"name", tool}, {"arguments", args}}}};
    };
    const auto text = [](const std::string& t, bool isError) {
      Json r{{"content", Json::array({Json{{"type", "text"}, {"text", t}}})}};
      if (isError) r["isError"] = true;
      return Json{{"jsonrpc", "2.0"}, {"id", 3}, {"result", r}};
    };
    const auto error = [](Json id, int code, const char* message) {
      return Json{{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}};
    };

    QTest::newRow("ping echoes a number id")
        << Json{{"jsonrpc", "2.0"}, {"id", 7}, {"method", "ping"}} << obj << false
        << Json{{"jsonrpc", "2.0"}, {"id", 7}, {"result", obj}} << "" << none;
    QTest::newRow("ping echoes a string id")
        << Json{{"id", "a"}, {"method", "ping"}} << obj << false
        << Json{{"jsonrpc", "2.0"}, {"id", "a"}, {"result", obj}} << "" << none;
    QTest::newRow("initialize without id is a notification")
        << Json{{"jsonrpc", "2.0"}, {"method", "initialize"}} << obj << false << none << "" << none;
    QTest::newRow("null id is a notification")
        << Json{{"id", nullptr}, {"method", "tools/call"}} << obj << false << none << "" << none;
    QTest::newRow("unknown method") << Json{{"id", 4}, {"method", "resources/list"}} << obj << false
                                    << error(4, -32601, "method not found: resources/list") << "" << none;
    QTest::newRow("unknown tool calls no route")
        << call("quarn_nope", obj) << obj << false << error(3, -32602, "unknown tool: quarn_nope") << ""
        << none;
    QTest::newRow("route error becomes isError text")
        << call("quarn_teammate_progress", obj) << Json{{"error", "space_required"}} << false
        << text("space_required", true) << "/footprints" << obj;
    QTest::newRow("list arguments reach the route as an empty object")
        << call("quarn_scan_local", Json::array({1, 2})) << Json{{"sessions", Json::array()}} << false
        << text("{\n  \"sessions\": []\n}", false) << "/scan" << obj;
    const Json spaces{
        {"spaces", Json::array({Json{{"id", "t1"}, {"name", "Ops"}, {"ai_footprint_enabled", true}}})}};
    QTest::newRow("success is the route object indented by two")
        << call("quarn_spaces", obj) << spaces << false << text(spaces.dump(2), false) << "/spaces" << obj;
    QTest::newRow("arguments are passed on")
        << call("quarn_publish_footprint", Json{{"space", "t1"}}) << Json{{"ok", true}} << false
        << text("{\n  \"ok\": true\n}", false) << "/publish" << Json{{"space", "t1"}};
    QTest::newRow("a non-object answer is wrapped")
        << call("quarn_spaces", obj) << Json::array({1}) << false
        << text("{\n  \"result\": [\n    1\n  ]\n}", false) << "/spaces" << obj;
    QTest::newRow("a failing route is an internal error")
        << call("quarn_spaces", obj) << Json("service down") << true << error(3, -32603, "service down")
        << "/spaces" << obj;
    QTest::newRow("params that are no object mean no tool")
        << Json{{"id", 5}, {"method", "tools/call"}, {"params", "x"}} << obj << false
        << error(5, -32602, "unknown tool: ") << "" << none;
  }

  void messages() {
    QFETCH(Json, message);
    QFETCH(Json, routeAnswer);
    QFETCH(bool, routeFails);
    QFETCH(Json, expected);
    QFETCH(QString, routePath);
    QFETCH(Json, routeBody);
    test::RouteStub routes;
    routes.answer = routeAnswer;
    routes.fail = routeFails;
    McpProtocol protocol(routes.dispatcher());
    const auto answer = handle(protocol, message);
    if (expected.is_null()) {
      QVERIFY(!answer);
    } else {
      QVERIFY(answer);
      QCOMPARE(QString::fromStdString(answer->dump()), QString::fromStdString(expected.dump()));
    }
    QCOMPARE(routes.calls.size(), routePath.isEmpty() ? 0 : 1);
    if (!routePath.isEmpty()) {
      QCOMPARE(routes.calls[0].path, routePath);
      QCOMPARE(QString::fromStdString(routes.calls[0].body.dump()), QString::fromStdString(routeBody.dump()));
    }
  }
};

QTEST_GUILESS_MAIN(TstMcpProtocol)
#include "tst_mcp_protocol.moc"
