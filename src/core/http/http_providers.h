#pragma once

#include "core/auth/auth_storage.h"
#include "core/http/http_client.h"

namespace quarn {

class RootScope;
class TokenRefresher;

// The token store over the platform's secure store.
AuthStorage& authStorageProvider(RootScope& scope);
// The token refresher over authStorageProvider.
TokenRefresher& tokenRefresherProvider(RootScope& scope);
// authHttpProvider (declared in http_client.h): the one authenticated client, built from the
// scope's platform and ServiceConfig::fromEnvironment(platform.env).

}  // namespace quarn
