/*
 * Sends the sign-in requests through the shared HTTP client and turns the JSON answers into typed
 * results. The two QR calls await the client and pass its answer through readAnswer(), while
 * signOut() only waits for completion. Each call keeps its path in a local that lives in the
 * coroutine frame across the await.
 */
#include "features/auth/auth_api.h"

#include "core/http/http_client.h"
#include "core/state/root_scope.h"
#include "l10n/app_localizations.h"

namespace quarn {

namespace {

template <typename T>
T readAnswer(const Json& json) {
  // A JsonReadError becomes an ApiException with code -1, the code PendingHttpClient also uses
  // when no HTTP status came back, so callers handle one exception type for both.
  try {
    return T::fromJson(json);
  } catch (const JsonReadError& e) {
    throw ApiException(-1, tr2(QStringLiteral("Unreadable answer from the service"),
                               QStringLiteral("服务返回的数据无法解析")) +
                               QStringLiteral(": ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace

QCoro::Task<QrSessionResult> AuthApi::createQrSession(QString deviceId, QString deviceName) {
  const Json body = {{"device_id", deviceId.toStdString()}, {"device_model", deviceName.toStdString()}};
  // (GCC 12 cannot take QStringLiteral inside a co_await expression.)
  const QString path = QStringLiteral("/auth/qr/create");
  const Json answer = co_await _http.post(path, body);
  co_return readAnswer<QrSessionResult>(answer);
}

QCoro::Task<QrPollResult> AuthApi::pollQrSession(QString qrLoginId) {
  const QString path = QStringLiteral("/auth/qr/poll");
  const Query query{{QStringLiteral("qr_login_id"), qrLoginId}};
  const Json answer = co_await _http.get(path, query);
  co_return readAnswer<QrPollResult>(answer);
}

QCoro::Task<void> AuthApi::signOut() {
  const QString path = QStringLiteral("/auth/sign-out");
  const QByteArray method = QByteArrayLiteral("POST");
  Query query;
  RequestOptions options;
  // The std::nullopt means no body. The returned Json is dropped, but an exception from send()
  // still reaches the caller.
  co_await _http.send(method, path, std::move(query), std::nullopt, std::move(options));
}

AuthApi& authApiProvider(RootScope& scope) {
  return scope.provide<AuthApi>([&] { return new AuthApi(authHttpProvider(scope)); });
}

}  // namespace quarn
