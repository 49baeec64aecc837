/*
 * Trades the stored refresh token for new tokens and lets concurrent callers share one request.
 * freshAccessToken() reads the stored token, calls refresh() when it is about to expire and reads
 * again. refresh() either joins the flight in _inFlight or starts one around _refreshOnce(), which
 * talks to the service and writes the storage. The object may be destroyed during an await, so the
 * coroutines hold a QPointer and test it before they touch members again.
 */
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
  // With "exp" at 1000, a clock at 941 leaves 59 seconds and gives true, while 940 leaves 60 and
  // gives false. A token already expired gives a negative difference, hence true.
  return jsonread::truncated(*exp) - now < kAheadSeconds;
}

QCoro::Task<std::optional<QString>> TokenRefresher::freshAccessToken() {
  QPointer<TokenRefresher> self(this);
  std::optional<QString> token = co_await _storage.readAccess();
  if (!self || !token || token->isEmpty() || !_expiringSoon(*token)) co_return token;
  co_await refresh();
  if (!self) co_return token;
  // The outcome is not looked at: after a refusal or a failure this returns whatever token is
  // still stored.
  co_return co_await _storage.readAccess();
}

QCoro::Task<RefreshOutcome> TokenRefresher::refresh() {
  // A joining caller takes the future before it suspends and uses no member afterwards.
  if (_inFlight) {
    QFuture<RefreshOutcome> shared = _inFlight->future();
    const RefreshOutcome outcome = co_await shared;
    co_return outcome;
  }
  const auto flight = std::make_shared<SharedResult<RefreshOutcome>>();
  // Set before the first await, so a caller arriving during any later suspension finds the flight
  // and sends no second request.
  _inFlight = flight;
  QPointer<TokenRefresher> self(this);
  RefreshOutcome outcome;
  try {
    outcome = co_await _refreshOnce();
  } catch (const std::exception& e) {
    // Storage errors: the tokens could not be read or written, which says nothing about the session.
    outcome =
        RefreshOutcome::failure(HttpFailure::Kind::other, ApiException(-1, QString::fromUtf8(e.what())));
  }
  // Cleared before finish() wakes the waiting callers: one that calls refresh() again at once then
  // starts a new flight instead of joining the finished one.
  if (self && _inFlight == flight) _inFlight.reset();
  flight->finish(outcome);
  co_return outcome;
}

QCoro::Task<RefreshOutcome> TokenRefresher::_refreshOnce() {
  QPointer<TokenRefresher> self(this);
  const std::optional<QString> refreshToken = co_await _storage.readRefresh();
  if (!self)
    co_return RefreshOutcome::failure(HttpFailure::Kind::cancel,
                                      ApiException(-1, QStringLiteral("request cancelled")));
  if (!refreshToken || refreshToken->isEmpty()) co_return RefreshOutcome::refusal();

  RequestOptions options;
  const HttpRequestPtr request =
      _client->prepare("POST", QStringLiteral("/auth/refresh-token"), {},
                       Json{{"refresh_token", refreshToken->toStdString()}}, std::move(options));
  HttpResponse response;
  std::optional<HttpFailure> failure;
  try {
    response = co_await _client->fetch(request);
  } catch (HttpFailure& f) {
    failure = std::move(f);
  }
  if (failure) co_return RefreshOutcome::failure(failure->kind, apiExceptionOf(*failure));
  if (!self)
    co_return RefreshOutcome::failure(HttpFailure::Kind::cancel,
                                      ApiException(-1, QStringLiteral("request cancelled")));
  // The service refused the refresh token: the session is over.
  if (response.status >= 400 && response.status <= 499) co_return RefreshOutcome::refusal();
  if (response.status >= 500 || response.status < 200)
    co_return RefreshOutcome::failure(HttpFailure::Kind::badResponse, apiExceptionFromResponse(response));

  const std::optional<Json> parsed = parseBoundedJson(response.body);
  // An answer that is no JSON at all came from something other than the service (a proxy page).
  if (!parsed)
    co_return RefreshOutcome::failure(
        HttpFailure::Kind::badResponse,
        ApiException(-1, QStringLiteral("unexpected response"), response.status));
  const Json& body = *parsed;
  // Statuses from 200 to 399 get this far. One other than 200 counts as a refusal only when its
  // body could be parsed; otherwise it has already ended as a failure above.
  if (response.status != 200 || !body.is_object()) co_return RefreshOutcome::refusal();
  const auto access = body.find("access_token");
  if (access == body.end() || !access->is_string() || access->get<std::string>().empty())
    co_return RefreshOutcome::refusal();

  // An answer without a usable "refresh_token" keeps the current one, which is then written back
  // unchanged.
  QString nextRefresh = *refreshToken;
  if (const auto it = body.find("refresh_token");
      it != body.end() && it->is_string() && !it->get<std::string>().empty()) {
    nextRefresh = toQString(*it);
  }
  // A number such as 42 is stored as "42". With any other type the id stays unset, and
  // writeTokens() leaves the stored one alone.
  std::optional<QString> userId;
  if (const auto it = body.find("user_id"); it != body.end()) {
    if (it->is_string()) userId = toQString(*it);
    if (it->is_number_integer()) userId = QString::number(it->get<qint64>());
  }
  // A sign-out (and perhaps another account's sign-in) while the answer was on its way: these
  // tokens belong to a session that is gone and must not replace what is stored now.
  const std::optional<QString> storedNow = co_await _storage.readRefresh();
  if (!self)
    co_return RefreshOutcome::failure(HttpFailure::Kind::cancel,
                                      ApiException(-1, QStringLiteral("request cancelled")));
  // After a sign-out storedNow is empty, which also differs from the token that was sent.
  if (storedNow != refreshToken)
    co_return RefreshOutcome::failure(HttpFailure::Kind::cancel,
                                      ApiException(-1, QStringLiteral("session changed during refresh")));
  // Awaited before success is reported, so callers woken by the flight read the new tokens. A
  // StoreError from here becomes a failure in refresh().
  co_await _storage.writeTokens(toQString(*access), nextRefresh, userId);
  co_return RefreshOutcome::success();
}

}  // namespace quarn
