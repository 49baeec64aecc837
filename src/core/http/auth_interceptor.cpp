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

  // Only a request that carried a token, or should have (every path outside "/auth/": its
  // stored token vanished), can find its session gone.
  const bool carriedToken =
      request->header("Authorization").has_value() || !request->path.contains(QLatin1String("/auth/"));
  if (response.status == 401 && !request->flag(QString::fromLatin1(kRetried)) &&
      !request->path.contains(QLatin1String("/auth/"))) {
    const RefreshOutcome refreshed = co_await _refresh();
    if (refreshed.kind == RefreshOutcome::Kind::failed) {
      // The session may still be good: the caller gets the refresh's own error.
      HttpFailure failure;
      failure.kind = refreshed.failureKind;
      failure.request = request;
      failure.error = refreshed.error;
      if (failure.error) failure.message = failure.error->message;
      throw failure;
    }
    if (refreshed.renewed() && _client) {
      request->flags.insert(QString::fromLatin1(kRetried), true);
      co_await _setBearer(request);
      std::optional<HttpFailure> replayFailure;
      HttpResponse replay;
      try {
        replay = co_await _client->fetch(request);
      } catch (HttpFailure& f) {
        replayFailure = std::move(f);
      }
      if (!replayFailure) co_return replay;
      // A replay refused with 401 leaves the first answer to decide; any other failure is the
      // caller's error, and the renewed session stays.
      if (!replayFailure->response || replayFailure->response->status != 401) throw std::move(*replayFailure);
    }
  }

  if (response.status == 401 && carriedToken) _onUnauthorized();
  HttpFailure failure;
  failure.kind = HttpFailure::Kind::badResponse;
  failure.request = request;
  failure.error = apiExceptionFromResponse(response);
  failure.message = failure.error->message;
  failure.response = std::move(response);
  throw failure;
}

QCoro::Task<HttpFailure> AuthInterceptor::onError(HttpFailure failure) {
  if (!failure.error) failure.error = apiExceptionOf(failure);
  co_return failure;
}

}  // namespace quarn
