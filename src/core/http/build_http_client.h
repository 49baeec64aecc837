#pragma once

#include "core/http/auth_interceptor.h"
#include "core/http/service_http_client.h"

#include <memory>

namespace quarn {

class LatencyMeter;

// The authenticated client: the service's base address, its own stages first, then the
// latency meter (installed once per meter).
std::unique_ptr<ServiceHttpClient> buildHttpClient(QUrl apiBase, AuthInterceptor::Refresh refresh,
                                                   AuthInterceptor::Unauthorized onUnauthorized,
                                                   AuthInterceptor::AccessToken accessToken,
                                                   AuthInterceptor::Language language, LatencyMeter* meter);

}  // namespace quarn
