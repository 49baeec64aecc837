/*
 * Ties a WebSocket client to the login state and routes incoming messages. Starting happens
 * through the constructor that takes a scope or, in QML, through componentComplete, and both end
 * in _start. From there the auth listener drives _connect and _disconnect, while the client calls
 * back into _onMessage. The callbacks hold plain pointers and references to this object, the token
 * refresher and the scope, so these must stay alive as long as the client can call them.
 */
#include "ws_listener.h"

#include "core/auth/token_refresher.h"
#include "core/config/service_config.h"
#include "core/http/http_providers.h"
#include "core/state/root_scope.h"
#include "core/ws/ws_client.h"
#include "features/auth/auth_controller.h"
#include "features/comment/comment_controller.h"
#include "features/comment/comment_seen_controller.h"
#include "features/editor/presentation/publish_controller.h"
#include "features/editor/presentation/publish_progress.h"
#include "features/partner/partner_pulse_controller.h"

#include <QJsonDocument>
#include <QJsonObject>
#include "features/preferences/preferences_controller.h"
#include "refresh_current_surface.h"

namespace quarn {

namespace {
bool signedIn(RootScope& scope) {
  return authControllerProvider(scope).state().userLoginStatus == UserLoginStatus::main;
}
}  // namespace

WsListenerState::WsListenerState(QObject* parent) : QObject(parent) {}

WsListenerState::WsListenerState(RootScope& scope, QObject* parent) : QObject(parent) {
  _start(scope);
}

WsListenerState::~WsListenerState() {
  _disconnect();
}

void WsListenerState::componentComplete() {
  if (RootScope* scope = RootScope::of(qmlEngine(this))) _start(*scope);
}

void WsListenerState::_start(RootScope& scope) {
  // The scope pointer doubles as the started flag: componentComplete after the scope constructor
  // does not subscribe a second time.
  if (_scope) return;
  _scope = &scope;
  authControllerProvider(scope).listen(this, [this](const AuthState& was, const AuthState& now) {
    // Other auth changes leave the connection alone; only a new login phase matters.
    if (was.userLoginStatus == now.userLoginStatus) return;
    if (now.userLoginStatus == UserLoginStatus::main)
      _connect();
    else
      _disconnect();
  });
  // The listener reacts only to a change of phase, so a phase that is already main has to be
  // handled here.
  if (signedIn(scope)) _connect();
}

void WsListenerState::_connect() {
  RootScope& scope = *_scope;
  if (!_client) {
    TokenRefresher* tokens = &tokenRefresherProvider(scope);
    const QUrl address = ServiceConfig::fromEnvironment(scope.platform().env).webSocketUrl();
    _client = std::make_unique<WsClient>(
        address, *scope.platform().clock, [this](const nlohmann::ordered_json& m) { _onMessage(m); },
        [tokens]() { return tokens->freshAccessToken(); }, [&scope] { refreshCurrentSurface(scope); });
  }
  // The first connect reads its token like every reconnect: a failed read is retried, and a read
  // that ends after a sign-out (or a switch to another account) opens nothing.
  _client->start();
}

void WsListenerState::_disconnect() {
  if (_client) _client->disconnect();
}

void WsListenerState::_onMessage(const nlohmann::ordered_json& message) {
  if (!message.is_object()) return;
  const auto kind = message.find("kind");
  // The type is tested before get, which throws on a value that is not a string.
  if (kind != message.end() && kind->is_string() && kind->get<std::string>() == "common") {
    // The message goes through text to turn the nlohmann object into the Qt map that the partner
    // controller takes.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(message.dump()));
    partnerPulseProvider(*_scope).onInteraction(doc.object().toVariantMap());
    // Returning here means a common message does not refresh, even if its type is self_sync.
    return;
  }
  const auto type = message.find("type");
  if (type == message.end() || !type->is_string() || type->get<std::string>() != "self_sync") return;
  const qint64 at = _scope->platform().clock->elapsedMs();
  // After a refresh at 10000 ms, a message at 12999 is dropped and one at 13000 passes. Dropped
  // messages do not move the mark, so a steady stream still refreshes.
  if (_lastSelfSync && at - *_lastSelfSync < kSelfSyncSpacingMs) return;
  _lastSelfSync = at;
  refreshCurrentSurface(*_scope);
}

}  // namespace quarn
