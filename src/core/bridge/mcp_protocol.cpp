/*
 * Turns decoded JSON-RPC messages into responses and passes tool calls on to the route dispatcher.
 * `handle` answers the handshake, the tool list and pings itself; a tool call goes through
 * `_callTool`, which maps the tool to a route and wraps the route's answer as text content.
 * `encodedFixedAnswer` is a second way to the tool list that yields finished bytes, so the two
 * must stay in step. An exception thrown while a method is being carried out becomes an error
 * response.
 */
#include "mcp_protocol.h"

#include "core/auth/log_masking.h"
#include "shared/util/json_reader.h"

namespace quarn {

namespace {

using Json = nlohmann::ordered_json;

// The names must equal those in `_tools()`. An empty result marks an unknown tool, which
// `_callTool` reports as -32602.
QString routeOfTool(const QString& name) {
  if (name == QLatin1String("quarn_spaces")) return QStringLiteral("/spaces");
  if (name == QLatin1String("quarn_teammate_progress")) return QStringLiteral("/footprints");
  if (name == QLatin1String("quarn_scan_local")) return QStringLiteral("/scan");
  if (name == QLatin1String("quarn_publish_footprint")) return QStringLiteral("/publish");
  return {};
}

}  // namespace

// Rethrows to learn the type, so `error` must hold an exception; rethrowing a null pointer is
// undefined.
QString failureText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    // A service's reason may repeat the request's headers: what the callers read is masked as
    // the logs are.
    return maskSecrets(QString::fromUtf8(e.what()));
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

Json McpProtocol::_ok(const Json& id, Json result) {
  return Json{{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}};
}

Json McpProtocol::_err(const Json& id, int code, const QString& message) {
  return Json{
      {"jsonrpc", "2.0"}, {"id", id}, {"error", Json{{"code", code}, {"message", message.toStdString()}}}};
}

std::optional<QByteArray> McpProtocol::encodedFixedAnswer(const Json& message) {
  if (!message.is_object()) return std::nullopt;
  const auto id = message.find("id");
  if (id == message.end() || id->is_null()) return std::nullopt;
  if (jsonread::textForm(message, "method") != QLatin1String("tools/list")) return std::nullopt;
  // The tool list never changes: it is encoded once, and each answer only wraps it with its id.
  static const QByteArray tools = QByteArray::fromStdString(_tools().dump());
  static constexpr QByteArrayView head = R"({"jsonrpc":"2.0","id":)";
  static constexpr QByteArrayView middle = R"(,"result":{"tools":)";
  // Dumping the id keeps its JSON type: 7 stays 7 and "a" keeps its quotes. Key order and spacing
  // around it must match what `_ok` dumps to, or the two paths differ.
  const std::string encodedId = id->dump();
  QByteArray out;
  // The extra 2 is for the closing "}}".
  out.reserve(head.size() + qsizetype(encodedId.size()) + middle.size() + tools.size() + 2);
  out.append(head)
      .append(encodedId.data(), qsizetype(encodedId.size()))
      .append(middle)
      .append(tools)
      .append("}}");
  return out;
}

QCoro::Task<std::optional<Json>> McpProtocol::handle(Json message) const {
  // A message that is not an object counts as having no id. Returning before the dispatch means
  // that a tool call without an id is not run either.
  const Json id = message.is_object() && message.contains("id") ? message["id"] : Json();
  if (id.is_null()) co_return std::nullopt;
  std::exception_ptr failure;
  try {
    const QString method = jsonread::textForm(message, "method");
    if (method == QLatin1String("initialize")) {
      Json result = Json::object();
      result["protocolVersion"] = "2024-11-05";
      result["capabilities"] = Json{{"tools", Json::object()}};
      result["serverInfo"] = Json{{"name", "quarn"}, {"version", "0.2.0"}};
      result["instructions"] = instructions().toStdString();
      co_return _ok(id, std::move(result));
    }
    if (method == QLatin1String("tools/list")) co_return _ok(id, Json{{"tools", _tools()}});
    if (method == QLatin1String("tools/call")) {
      const Json params = message.contains("params") ? message["params"] : Json();
      co_return co_await _callTool(id, params);
    }
    if (method == QLatin1String("ping")) co_return _ok(id, Json::object());
    co_return _err(id, -32601, QStringLiteral("method not found: ") + method);
  } catch (...) {
    failure = std::current_exception();
  }
  co_return _err(id, -32603, failureText(failure));
}

QCoro::Task<Json> McpProtocol::_callTool(Json id, Json params) const {
  const Json p = params.is_object() ? params : Json::object();
  const QString name = jsonread::textForm(p, "name");
  Json arguments = Json::object();
  // Arguments of another type are replaced by an empty object, so a route receives an object
  // whatever the client sent.
  if (auto it = p.find("arguments"); it != p.end() && it->is_object()) arguments = *it;
  const QString route = routeOfTool(name);
  if (route.isEmpty()) co_return _err(id, -32602, QStringLiteral("unknown tool: ") + name);

  const Json answer = co_await call(route, std::move(arguments));
  // An answer that is not an object is wrapped, so [1,2] becomes {"result":[1,2]} and the search
  // for "error" below works on an object.
  Json object = answer.is_object() ? answer : Json{{"result", answer}};
  const auto error = object.find("error");
  // A route's error is still a JSON-RPC result: {"error":"space_required"} becomes the text
  // "space_required" with "isError" set. An "error" of null counts as success.
  const bool failed = error != object.end() && !error->is_null();
  const QString text = failed ? jsonread::textForm(object, "error") : QString::fromStdString(object.dump(2));
  Json result = Json::object();
  result["content"] = Json::array({Json{{"type", "text"}, {"text", text.toStdString()}}});
  if (failed) result["isError"] = true;
  co_return _ok(id, std::move(result));
}

}  // namespace quarn
