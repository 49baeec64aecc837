#pragma once

#include "shared/models/user.h"
#include "shared/util/json_reader.h"

#include <optional>

namespace quarn {

// The answer of one "/auth/qr/poll".
struct QrPollResult {
  qint64 status = 0;  // 2 scanned, 3 confirmed, 4 ask for a new code; anything else: keep polling
  std::optional<QString> accessToken;
  std::optional<QString> refreshToken;
  std::optional<User> userInfo;

  // A value of the wrong JSON kind throws JsonReadError.
  static QrPollResult fromJson(const Json& json);
};

}  // namespace quarn
