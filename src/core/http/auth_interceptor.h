#pragma once

#include "core/http/http_interceptor.h"
#include "core/http/refresh_outcome.h"

#include <QPointer>

#include <functional>

namespace quarn {

class ServiceHttpClient;

// The authenticated client's own stages: bearer token and language on every request, one
// refresh and replay on 401 (never for "/auth/" paths), the unauthorized callback when a 401
// stays that carried a bearer token or should have (any path outside "/auth/"), and ApiException on every
// failure. A refresh or replay that fails on the way (no connection, time-out, a server error) fails the
// request with that error and signs nobody out.
class AuthInterceptor final : public HttpInterceptor {
 public:
  using Refresh = std::function<QCoro::Task<RefreshOutcome>()>;
  using AccessToken = std::function<QCoro::Task<std::optional<QString>>()>;
  using Unauthorized = std::function<void()>;
  using Language = std::function<QString()>;

  AuthInterceptor(ServiceHttpClient* client, Refresh refresh, Unauthorized onUnauthorized,
                  AccessToken accessToken, Language language);

  QCoro::Task<void> onRequest(HttpRequestPtr request) override;
  QCoro::Task<HttpResponse> onResponse(HttpRequestPtr request, HttpResponse response) override;
  QCoro::Task<HttpFailure> onError(HttpFailure failure) override;

  static constexpr const char* kRetried = "__retried";

 private:
  QCoro::Task<void> _setBearer(HttpRequestPtr request);

  QPointer<ServiceHttpClient> _client;
  Refresh _refresh;
  Unauthorized _onUnauthorized;
  AccessToken _accessToken;
  Language _language;
};

}  // namespace quarn
