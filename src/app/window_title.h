#pragma once

#include "core/config/app_profile.h"

namespace quarn {

// "Quarn" followed by the profile's title suffix.
inline QString windowTitle() {
  return QStringLiteral("Quarn") + AppProfile::titleSuffix();
}

}  // namespace quarn
