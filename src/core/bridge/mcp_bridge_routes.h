#pragma once

#include <QString>

#include <qcoro/qcorotask.h>
#include <nlohmann/json.hpp>

namespace quarn {

class RootScope;
struct ContentInfo;

// What the bridge does for an AI: four plain JSON routes carried out with the signed-in user's
// own service session. Texts in answers are meant for AIs; errors are snake_case codes.
class McpBridgeRoutes {
 public:
  using Json = nlohmann::ordered_json;

  explicit McpBridgeRoutes(RootScope& scope) : _scope(scope) {}

  // "/spaces", "/footprints", "/scan", "/publish"; any other path answers "unknown_path".
  QCoro::Task<Json> call(QString path, Json body);

  static Json _footprintOf(const ContentInfo& record);

 private:
  QCoro::Task<Json> _spaces();
  QCoro::Task<Json> _footprints(Json body);
  QCoro::Task<Json> _scan();
  QCoro::Task<Json> _publish(Json body);
  QCoro::Task<Json> _publishedToday();
  QCoro::Task<QString> _defaultSpace();

  RootScope& _scope;
};

McpBridgeRoutes& mcpBridgeRoutesProvider(RootScope& scope);

}  // namespace quarn
