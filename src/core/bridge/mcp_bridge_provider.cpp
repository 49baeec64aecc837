// mcpBridgeProvider: builds the bridge over the routes and ties it to the login state.
#include "core/state/root_scope.h"
#include "features/auth/auth_controller.h"
#include "mcp_bridge.h"
#include "mcp_bridge_routes.h"

#include <QLoggingCategory>
#include <QPointer>

namespace quarn {

Q_DECLARE_LOGGING_CATEGORY(lcBridge)

namespace {

// Callers drop the returned task, so a std::exception from start or stop is logged here, where it
// would otherwise go unnoticed. The guarded pointer is null once the bridge is deleted.
QCoro::Task<void> follow(QPointer<McpBridge> bridge, bool signedIn) {
  if (!bridge) co_return;
  try {
    if (signedIn) {
      co_await bridge->start();
    } else {
      co_await bridge->stop();
    }
  } catch (const std::exception& e) {
    qCWarning(lcBridge).noquote() << QStringLiteral("[bridge] 启停失败: ") + QString::fromUtf8(e.what());
  }
}

}  // namespace

McpBridge& mcpBridgeProvider(RootScope& scope) {
  return scope.provide<McpBridge>([&scope] {
    McpBridgeRoutes* routes = &mcpBridgeRoutesProvider(scope);
    // The bridge keeps this raw pointer inside its route call, so the routes must outlive any call
    // made through it.
    McpRouteCall call = [routes](QString path, nlohmann::ordered_json body) {
      return routes->call(std::move(path), std::move(body));
    };
    auto* bridge = new McpBridge(std::move(call), scope.platform().folders);
    AuthController& auth = authControllerProvider(scope);
    QPointer<McpBridge> guarded(bridge);
    auth.watch(
        bridge, [](const AuthState& s) { return s.userLoginStatus; },
        [guarded](UserLoginStatus status) { follow(guarded, status == UserLoginStatus::main); });
    // Applies the status already in force, so a user signed in beforehand gets a bridge too; start
    // returns early while a server exists, and stop when there is none.
    follow(guarded, auth.userLoginStatus() == UserLoginStatus::main);
    return bridge;
  });
}

}  // namespace quarn
