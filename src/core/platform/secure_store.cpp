/*
 * Builds the system's secure store: a CachedSecureStore handed a KeychainSecureStore that uses its
 * default service name.
 */
#include "core/platform/secure_store.h"

#include "core/platform/cached_secure_store.h"
#include "core/platform/keychain_secure_store.h"

namespace quarn {

std::shared_ptr<SecureStore> makeSystemSecureStore() {
  return std::make_shared<CachedSecureStore>(std::make_shared<KeychainSecureStore>());
}

}  // namespace quarn
