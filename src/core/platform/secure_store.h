#pragma once

#include "core/platform/stores.h"

#include <memory>

namespace quarn {

// The platform's secure store (QtKeychain over Secret Service / Windows Credential Manager).
std::shared_ptr<SecureStore> makeSystemSecureStore();

}  // namespace quarn
