#pragma once

#include "shared/util/json_reader.h"

#include <QString>

namespace quarn {

// The answer of "/auth/qr/create".
struct QrSessionResult {
  QString qrLoginId;  // "qr_login_id", "" when absent

  // A "status" that is present must be an integer (JsonReadError otherwise); it is not kept.
  static QrSessionResult fromJson(const Json& json);
};

}  // namespace quarn
