#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

namespace quarn {

// The bridge's route dispatcher: (route path, arguments object) → the route's JSON answer.
using McpRouteCall = std::function<QCoro::Task<nlohmann::ordered_json>(QString, nlohmann::ordered_json)>;

// The server side of the Model Context Protocol (2024-11-05) over JSON-RPC 2.0: the handshake,
// the four tools and their mapping onto the bridge routes.
class McpProtocol {
 public:
  using Json = nlohmann::ordered_json;

  explicit McpProtocol(McpRouteCall call) : call(std::move(call)) {}

  // The response to one decoded message, or none for a notification (no "id" or a null one).
  QCoro::Task<std::optional<Json>> handle(Json message) const;

  McpRouteCall call;

  // The encoded response to a message answered from fixed data alone ("tools/list"), the same
  // bytes as the compact encoding of `handle`'s answer; none for every other message.
  static std::optional<QByteArray> encodedFixedAnswer(const Json& message);

  static const Json& _tools();
  static QString instructions();
  static Json _ok(const Json& id, Json result);
  static Json _err(const Json& id, int code, const QString& message);

 private:
  QCoro::Task<Json> _callTool(Json id, Json params) const;
};

// The text form of a failure, as answers carry it.
QString failureText(const std::exception_ptr& error);

}  // namespace quarn
