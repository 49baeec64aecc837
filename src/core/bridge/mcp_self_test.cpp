/*
 * Probes a running bridge with up to three HTTP requests and reduces the outcome to a stage and
 * two counts. `runHttp` sends the handshake, the tool list and a "quarn_spaces" call through
 * `rpc`, each awaited before the next. A handshake without a result ends the run, a missing tool
 * list only leaves its count at 0, and the last call decides between `bridge` and `ok`. An
 * exception at any step, even after a good handshake, resets the outcome to the handshake stage.
 */
#include "mcp_self_test.h"

#include "l10n/app_localizations.h"
#include "shared/util/bounded_json.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <qcoro/qcoronetworkreply.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <stdexcept>

namespace quarn {

namespace {

using Json = nlohmann::ordered_json;

// One JSON-RPC call; the answer object, or none when the body is empty or not an object. The
// HTTP status is not looked at: a refusal is an object without "result".
QCoro::Task<std::optional<Json>> rpc(QNetworkAccessManager* http, QUrl url, QByteArray nonce,
                                     std::string method, std::optional<Json> params) {
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json; charset=utf-8"));
  request.setRawHeader("x-quarn-nonce", nonce);
  // Each request has its own HTTP reply, so a constant id is enough. It must not be null, or the
  // server would take the call for a notification and give no response.
  Json body{{"jsonrpc", "2.0"}, {"id", 1}, {"method", method}};
  if (params) body["params"] = *params;
  // The caller's manager must outlive this reply; it does, because `runHttp` awaits each call
  // while holding the manager.
  std::unique_ptr<QNetworkReply> reply(http->post(request, QByteArray::fromStdString(body.dump())));
  co_await reply.get();
  // No HTTP answer at all (refused, dropped mid-request, timed out) is a failure of the run,
  // not an answer without a result.
  if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
    throw std::runtime_error("no answer from the bridge");
  const QByteArray bytes = reply->readAll();
  if (bytes.isEmpty()) co_return std::nullopt;
  // Unparsable bytes become null here and then fall under the check for a non-object.
  Json answer = parseBoundedJson(bytes).value_or(Json());
  if (!answer.is_object()) co_return std::nullopt;
  co_return answer;
}

int listLength(const Json& object, const char* key) {
  if (!object.is_object()) return 0;
  auto it = object.find(key);
  return it != object.end() && it->is_array() ? static_cast<int>(it->size()) : 0;
}

// A tool's answer travels as JSON inside a text field, so it is parsed a second time: a first text
// of {"spaces":[{},{}]} counts 2. Anything of another shape counts 0 and does not fail the test.
int spacesInFirstText(const Json& result) {
  auto content = result.find("content");
  if (content == result.end() || !content->is_array() || content->empty()) return 0;
  const Json& first = (*content)[0];
  if (!first.is_object()) return 0;
  auto text = first.find("text");
  if (text == first.end() || !text->is_string()) return 0;
  const std::string& s = text->get_ref<const std::string&>();
  return listLength(parseBoundedJson(s).value_or(Json()), "spaces");
}

}  // namespace

// The counts appear only in the `ok` text; the other stages give advice instead.
QString McpSelfTestResult::label() const {
  switch (stage) {
    case McpStage::handshake:
      return tr2(
          QStringLiteral("Launched but no handshake: the MCP component may be missing dependencies (run pnpm "
                         "install && pnpm build in tools/quarn-mcp)."),
          QStringLiteral("起来了但握不上手:MCP 组件可能缺依赖(到 tools/quarn-mcp 跑一次 pnpm install && pnpm "
                         "build)。"));
    case McpStage::bridge:
      return tr2(QStringLiteral(
                     "Component is fine but returned no data — most likely Quarn isn't logged in yet. Log "
                     "in and test again."),
                 QStringLiteral("组件正常,但取不到数据 —— 多半是 Quarn 还没登录。登录后再自检一次。"));
    case McpStage::ok:
      return tr2(
          QStringLiteral("All good: %1 tools available, %2 spaces read.").arg(toolCount).arg(spaceCount),
          QStringLiteral("全通:%1 个工具可用,读到 %2 个空间。").arg(toolCount).arg(spaceCount));
  }
  return {};
}

QCoro::Task<McpSelfTestResult> McpSelfTest::runHttp(QString url, QString nonce) {
  auto http = std::make_unique<QNetworkAccessManager>();
  // A stalled transfer is aborted after 30 seconds. If no HTTP status has arrived by then, `rpc`
  // throws.
  http->setTransferTimeout(30000);
  McpSelfTestResult result;
  try {
    const QUrl target(url);
    const QByteArray secret = nonce.toUtf8();
    const auto hello = co_await rpc(http.get(), target, secret, std::string("initialize"), std::nullopt);
    // `result` still has its defaults here: the handshake stage and zero counts.
    if (!hello || !hello->contains("result")) co_return result;

    const auto listed = co_await rpc(http.get(), target, secret, std::string("tools/list"), std::nullopt);
    const int tools = listed && listed->contains("result") ? listLength((*listed)["result"], "tools") : 0;

    Json params = Json::object();
    params["name"] = "quarn_spaces";
    params["arguments"] = Json::object();
    const auto called =
        co_await rpc(http.get(), target, secret, std::string("tools/call"), std::move(params));
    // Points into `called`, which has to stay alive until the counts are taken.
    const Json* answer = called && called->contains("result") && (*called)["result"].is_object()
                             ? &(*called)["result"]
                             : nullptr;
    // A call without a result object and a result with "isError" set to true count alike as
    // failures.
    const bool failed = !answer || (answer->contains("isError") && (*answer)["isError"] == true);
    // The tool count survives a failed call: four tools and a refused call give {bridge, 4, 0}.
    result = failed ? McpSelfTestResult{McpStage::bridge, tools, 0}
                    : McpSelfTestResult{McpStage::ok, tools, spacesInFirstText(*answer)};
  } catch (...) {
    result = {};
  }
  co_return result;
}

}  // namespace quarn
