/*
 * Assembles the authenticated client: the AuthInterceptor is added first, then the meter installs
 * itself, and the caller receives sole ownership.
 */
#include "core/http/build_http_client.h"

#include "core/telemetry/latency_meter.h"

namespace quarn {

std::unique_ptr<ServiceHttpClient> buildHttpClient(QUrl apiBase, AuthInterceptor::Refresh refresh,
                                                   AuthInterceptor::Unauthorized onUnauthorized,
                                                   AuthInterceptor::AccessToken accessToken,
                                                   AuthInterceptor::Language language, LatencyMeter* meter) {
  auto client = std::make_unique<ServiceHttpClient>(std::move(apiBase));
  // The interceptor needs the client to replay a request after a refresh; it holds it through a
  // QPointer, so the two don't own each other.
  client->addInterceptor(std::make_shared<AuthInterceptor>(client.get(), std::move(refresh),
                                                           std::move(onUnauthorized), std::move(accessToken),
                                                           std::move(language)));
  // A null meter leaves the client unmetered.
  if (meter) meter->install(*client);
  return client;
}

}  // namespace quarn
