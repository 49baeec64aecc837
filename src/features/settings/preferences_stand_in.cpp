/*
 * Keeps the three window flags in memory and sends each change to the server. A setter copies the
 * whole state, alters one flag and publishes it before awaiting the request, so watchers need not
 * wait for the network and the other two flags stay as they were. The provider builds the holder
 * over the client from authHttpProvider.
 */
#include "preferences_stand_in.h"

#include "core/http/http_client.h"
#include "core/http/http_providers.h"
#include "core/state/root_scope.h"

#include <QLoggingCategory>

namespace quarn {

Q_LOGGING_CATEGORY(lcPreferencesStandIn, "quarn.preferences")

PreferencesStandIn::PreferencesStandIn(HttpClient& http, QObject* parent)
    : Holder(WindowPreferences{}, parent), _http(http) {}

QCoro::Task<void> PreferencesStandIn::setAlwaysOnTop(bool on) {
  WindowPreferences next = state();
  next.isAlwaysOnTop = on;
  setState(next);
  co_await _write("is_always_on_top", on, QStringLiteral("isAlwaysOnTop"));
}

QCoro::Task<void> PreferencesStandIn::setCloseInHide(bool on) {
  WindowPreferences next = state();
  next.isCloseInHide = on;
  setState(next);
  co_await _write("is_close_in_hide", on, QStringLiteral("isCloseInHide"));
}

QCoro::Task<void> PreferencesStandIn::setSwitchEffect(bool on) {
  WindowPreferences next = state();
  next.isSwitchEffect = on;
  setState(next);
  co_await _write("is_switch_effect", on, QStringLiteral("isSwitchEffect"));
}

// `flag` serves only the log and is taken by value, because it is read after the request may have
// suspended. A std::exception ends here, so an awaiting caller sees normal completion even when
// the PUT failed.
QCoro::Task<void> PreferencesStandIn::_write(const char* key, bool on, QString flag) {
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  body[key] = on;
  try {
    co_await _http.put(QStringLiteral("/user/preferences"), std::move(body));
  } catch (const std::exception& e) {
    qCWarning(lcPreferencesStandIn).noquote() << QStringLiteral("[preferences] 落库 ") + flag +
                                                     QStringLiteral(" 失败(本地已乐观更新): ") +
                                                     QString::fromUtf8(e.what());
  }
}

PreferencesStandIn& preferencesStandInProvider(RootScope& scope) {
  return scope.provide<PreferencesStandIn>(
      [&scope] { return new PreferencesStandIn(authHttpProvider(scope)); });
}

}  // namespace quarn
