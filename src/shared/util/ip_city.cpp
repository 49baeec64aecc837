/*
 * Looks up a city over HTTP once and shares the answer. The first get() sends the request; calls
 * made meanwhile wait for _settled, and later ones get the stored result.
 */
#include "shared/util/ip_city.h"

#include "core/http/http_client.h"
#include "core/state/root_scope.h"
#include "shared/util/json_reader.h"

#include <QLoggingCategory>

#include <qcoro/qcorosignal.h>

namespace quarn {

void IpCity::setClient(HttpClient* client) {
  _client = client;
}

QCoro::Task<std::optional<QString>> IpCity::get() {
  // Without a client _lookedUp stays false, so a call after setClient() can still look up.
  if (_lookedUp || !_client) co_return std::optional<QString>(_city);
  // This object may be destroyed while the coroutine is suspended; members are touched afterwards
  // only if self is still set.
  QPointer<IpCity> self(this);
  if (_inFlight) {
    co_await qCoro(this, &IpCity::_settled);
    co_return self ? _city : std::nullopt;
  }
  _inFlight = true;
  std::optional<QString> city;
  try {
    const Json answer = co_await _client->get(QStringLiteral("/weather/city"));
    if (answer.is_object() && answer.value("has_data", Json()) == Json(true) && answer.contains("city") &&
        !answer["city"].is_null()) {
      const Json& value = answer["city"];
      const QString text =
          (value.is_string() ? toQString(value) : QString::fromStdString(value.dump())).trimmed();
      if (!text.isEmpty()) city = text;
    }
  } catch (const std::exception&) {
    // No city for this run.
  }
  if (!self) co_return city;
  // The result is stored before the signal, because resumed waiters read _city.
  _city = city;
  _lookedUp = true;
  _inFlight = false;
  Q_EMIT _settled();
  co_return std::optional<QString>(_city);
}

IpCity& ipCityProvider(RootScope& scope) {
  return scope.provide<IpCity>([] { return new IpCity; });
}

}  // namespace quarn
