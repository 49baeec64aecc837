/*
 * Ties one WebSocket client to the sign-in state kept by the auth controller. The constructor
 * builds the client, subscribes to changes and then applies the present state; _follow either
 * disconnects or starts a coroutine that fetches a token and connects with it. The generation
 * counter, raised on each _follow, lets that coroutine see that its token came too late.
 */
#include "app/ws_root_link.h"

#include "core/auth/token_refresher.h"
#include "core/config/service_config.h"
#include "core/http/http_providers.h"
#include "core/state/root_scope.h"
#include "core/ws/ws_client.h"
#include "features/auth/auth_controller.h"

#include <QLoggingCategory>
#include <QPointer>

namespace quarn {

namespace {

Q_LOGGING_CATEGORY(lcHome, "home")

QString kindOf(const Json& message) {
  for (const char* key : {"kind", "type"}) {
    const auto it = message.find(key);
    if (it != message.end() && it->is_string()) return QString::fromStdString(it->get<std::string>());
  }
  return QStringLiteral("(none)");
}

// The link is held in a QPointer because it may be destroyed while the fetch is suspended; the
// pointer then reads null and nothing is connected.
QCoro::Task<void> connectWithFreshToken(QPointer<WsRootLink> link, TokenRefresher* tokens,
                                        quint64 generation) {
  std::optional<QString> token;
  try {
    token = co_await tokens->freshAccessToken();
  } catch (const std::exception& e) {
    qCDebug(lcHome).noquote() << QStringLiteral("[home] 读取令牌失败: ") + QString::fromUtf8(e.what());
    co_return;
  }
  // Signed out (or in again) meanwhile: that later change decides.
  if (link && link->generation() == generation) link->client().connect(token);
}

}  // namespace

WsRootLink::WsRootLink(RootScope& scope, QObject* parent) : QObject(parent), _scope(scope) {
  TokenRefresher* tokens = &tokenRefresherProvider(scope);
  const ServiceConfig config = ServiceConfig::fromEnvironment(scope.platform().env);
  _client = std::make_unique<WsClient>(
      config.webSocketUrl(), *scope.platform().clock,
      [](const Json& message) { qCDebug(lcHome).noquote() << "[home] 收到推送: " + kindOf(message); },
      [tokens] { return tokens->freshAccessToken(); },
      [] { qCDebug(lcHome).noquote() << "[home] 推送已重连"; });
  AuthController& auth = authControllerProvider(scope);
  auth.watch(
      this, [](const AuthState& s) { return s.userLoginStatus == UserLoginStatus::main; },
      [this](bool signedIn) { _follow(signedIn); });
  // Has to come after _client is set, since _follow uses it at once.
  _follow(auth.signedIn());
}

WsRootLink::~WsRootLink() = default;

void WsRootLink::_follow(bool signedIn) {
  // Raised on sign-out too, so a fetch begun at generation 1 finds 2 on resuming and does not
  // connect.
  ++_generation;
  if (!signedIn) {
    _client->disconnect();
    return;
  }
  connectWithFreshToken(this, &tokenRefresherProvider(_scope), _generation);
}

}  // namespace quarn
