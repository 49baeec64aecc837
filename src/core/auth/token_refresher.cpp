#include "core/auth/token_refresher.h"

#include "core/http/service_http_client.h"
#include "core/platform/clock.h"
#include "shared/util/bounded_json.h"
#include "shared/util/json_reader.h"
#include "shared/util/shared_result.h"

#include <QPointer>

#include <qcoro/qcorofuture.h>

namespace quarn {

TokenRefresher::TokenRefresher(AuthStorage storage, std::shared_ptr<Clock> clock, QUrl apiBase,
                               QObject* parent)
    : QObject(parent),
      _storage(std::move(storage)),
      _clock(std::move(clock)),
      _client(new ServiceHttpClient(std::move(apiBase), kTimeout, this)) {}

TokenRefresher::~TokenRefresher() = default;

bool TokenRefresher::_expiringSoon(const QString& token) const {
  const QStringList parts = token.split(u'.');
  if (parts.size() != 3) return false;
  const auto decoded = QByteArray::fromBase64Encoding(
      parts[1].toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return false;
  const QString text = QString::fromUtf8(*decoded);
  if (text.toUtf8() != *decoded) return false;  // not UTF-8
  const Json payload = parseBoundedJson(*decoded).value_or(Json());
  if (!payload.is_object()) return false;
  const auto exp = payload.find("exp");
  if (exp == payload.end() || !exp->is_number()) return false;
  const qint64 now = _clock->now().toSecsSinceEpoch();
  return jsonread::truncated(*exp) - now < kAheadSeconds;
}

QCoro::Task<std::optional<QString>> TokenRefresher::freshAccessToken() {
  QPointer<TokenRefresher> self(this);
  std::optional<QString> token = co_await _storage.readAccess();
  if (!self || !token || token->isEmpty() || !_expiringSoon(*token)) co_return token;
  co_await refresh();
  if (!self) co_return token;
  co_return co_await _storage.readAccess();
}

QCoro::Task<bool> TokenRefresher::refresh() {
  if (_inFlight) {
    QFuture<bool> shared = _inFlight->future();
    const bool ok = co_await shared;
    co_return ok;
  }
  const auto flight = std::make_shared<SharedResult<bool>>();
  _inFlight = flight;
  QPointer<TokenRefresher> self(this);
  bool ok = false;
  try {
    ok = co_await _refreshOnce();
  } catch (const std::exception&) {
    ok = false;
  }
  if (self && _inFlight == flight) _inFlight.reset();
  flight->finish(ok);
  co_return ok;
}

QCoro::Task<bool> TokenRefresher::_refreshOnce() {
  QPointer<TokenRefresher> self(this);
  const std::optional<QString> refreshToken = co_await _storage.readRefresh();
  if (!self || !refreshToken || refreshToken->isEmpty()) co_return false;

  RequestOptions options;
  const HttpRequestPtr request =
      _client->prepare("POST", QStringLiteral("/auth/refresh-token"), {},
                       Json{{"refresh_token", refreshToken->toStdString()}}, std::move(options));
  HttpResponse response;
  try {
    response = co_await _client->fetch(request);
  } catch (const HttpFailure&) {
    co_return false;
  }
  if (!self || response.status != 200) co_return false;

  const Json body = parseBoundedJson(response.body).value_or(Json());
  if (!body.is_object()) co_return false;
  const auto access = body.find("access_token");
  if (access == body.end() || !access->is_string() || access->get<std::string>().empty()) co_return false;

  QString nextRefresh = *refreshToken;
  if (const auto it = body.find("refresh_token");
      it != body.end() && it->is_string() && !it->get<std::string>().empty()) {
    nextRefresh = toQString(*it);
  }
  std::optional<QString> userId;
  if (const auto it = body.find("user_id"); it != body.end()) {
    if (it->is_string()) userId = toQString(*it);
    if (it->is_number_integer()) userId = QString::number(it->get<qint64>());
  }
  co_await _storage.writeTokens(toQString(*access), nextRefresh, userId);
  co_return true;
}

}  // namespace quarn
