#include "shared/util/ip_city.h"

#include "core/http/http_client.h"
#include "core/state/root_scope.h"
#include "shared/util/json_reader.h"

#include <QLoggingCategory>

#include <qcoro/qcorofuture.h>

namespace quarn {

void IpCity::setClient(HttpClient* client) {
  _client = client;
}

QCoro::Task<std::optional<QString>> IpCity::get() {
  if (_lookedUp || !_client) co_return std::optional<QString>(_city);
  if (_inFlight) {
    QFuture<std::optional<QString>> shared = _inFlight->future();
    std::optional<QString> found = co_await shared;
    co_return found;
  }
  auto pending = std::make_shared<SharedResult<std::optional<QString>>>();
  _inFlight = pending;
  QPointer<IpCity> self(this);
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
  if (self) {
    _city = city;
    _lookedUp = true;
    _inFlight.reset();
  }
  pending->finish(city);
  co_return city;
}

IpCity& ipCityProvider(RootScope& scope) {
  return scope.provide<IpCity>([] { return new IpCity; });
}

}  // namespace quarn
