/*
 * Wires the token store, the refresher and the authenticated client together through the scope.
 * The client's factory asks for the refresher, which in turn asks for the store, so the
 * dependencies are requested in the order they are needed.
 */
#include "core/http/http_providers.h"

#include "core/auth/token_refresher.h"
#include "core/auth/unauthorized_signal.h"
#include "core/config/service_config.h"
#include "core/http/build_http_client.h"
#include "core/state/root_scope.h"
#include "core/telemetry/latency_meter.h"
#include "l10n/app_localizations.h"

namespace quarn {

AuthStorage& authStorageProvider(RootScope& scope) {
  return scope.provide<AuthStorage>([&] { return new AuthStorage(scope.platform().secureStore); });
}

TokenRefresher& tokenRefresherProvider(RootScope& scope) {
  return scope.provide<TokenRefresher>([&] {
    // Read from the same environment function as in authHttpProvider, so that refreshes and
    // ordinary requests go to the same base address.
    const ServiceConfig config = ServiceConfig::fromEnvironment(scope.platform().env);
    return new TokenRefresher(authStorageProvider(scope), scope.platform().clock, QUrl(config.apiBase()));
  });
}

HttpClient& authHttpProvider(RootScope& scope) {
  return scope.provide<HttpClient>([&]() -> HttpClient* {
    const ServiceConfig config = ServiceConfig::fromEnvironment(scope.platform().env);
    // The callbacks below capture this pointer and the signal's, so both objects must outlive the
    // client.
    TokenRefresher* refresher = &tokenRefresherProvider(scope);
    UnauthorizedSignal* signal = &unauthorizedSignalProvider(scope);
    // Copied into the language callback, which calls it again for each request; an empty function
    // counts as no languages.
    const auto languages = scope.platform().systemLanguages;
    // release() gives up the unique_ptr's ownership, as the factory has to return a raw pointer.
    return buildHttpClient(
               QUrl(config.apiBase()), [refresher] { return refresher->refresh(); },
               [signal] { signal->fire(); }, [refresher] { return refresher->freshAccessToken(); },
               [languages] { return currentRequestLanguage(languages ? languages() : QStringList()); },
               &latencyMeterProvider(scope))
        .release();
  });
}

}  // namespace quarn
