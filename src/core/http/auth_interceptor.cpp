#include "core/http/auth_interceptor.h"

#include "core/http/service_http_client.h"

namespace quarn {

AuthInterceptor::AuthInterceptor(ServiceHttpClient* client, Refresh refresh, Unauthorized onUnauthorized,
                                 AccessToken accessToken, Language language)
    : _client(client),
      _refresh(std::move(refresh)),
      _onUnauthorized(std::move(onUnauthorized)),
      _accessToken(std::move(accessToken)),
      _language(std::move(language)) {}

QCoro::Task<void> AuthInterceptor::_setBearer(HttpRequestPtr request) {
  const std::optional<QString> token = co_await _accessToken();
  if (token && !token->isEmpty()) request->setHeader("Authorization", "Bearer " + token->toUtf8());
}

QCoro::Task<void> AuthInterceptor::onRequest(HttpRequestPtr request) {
  co_await _setBearer(request);
  request->setHeader("Accept-Language", _language().toUtf8());
}

QCoro::Task<HttpResponse> AuthInterceptor::onResponse(HttpRequestPtr request, HttpResponse response) {
  if (response.status >= 200 && response.status <= 299) co_return response;

  if (response.status == 401 && !request->flag(QString::fromLatin1(kRetried)) &&
      !request->path.contains(QLatin1String("/auth/"))) {
    bool replayed = false;
    HttpResponse replay;
    if (co_await _refresh()) {
      request->flags.insert(QString::fromLatin1(kRetried), true);
      co_await _setBearer(request);
      if (_client) {
        try {
          replay = co_await _client->fetch(request);
          replayed = true;
        } catch (const HttpFailure&) {
          // Falls through to the first answer.
        }
      }
    }
    if (replayed) co_return replay;
  }

  if (response.status == 401) _onUnauthorized();
  HttpFailure failure;
  failure.kind = HttpFailure::Kind::badResponse;
  failure.request = request;
  failure.error = apiExceptionFromResponse(response);
  failure.message = failure.error->message;
  failure.response = std::move(response);
  throw failure;
}

QCoro::Task<HttpFailure> AuthInterceptor::onError(HttpFailure failure) {
  if (!failure.error) {
    const QString message = failure.message.isEmpty() ? QStringLiteral("network error") : failure.message;
    failure.error = ApiException(
        -1, message, failure.response ? std::optional<int>(failure.response->status) : std::nullopt);
  }
  co_return failure;
}

}  // namespace quarn
