/*
 * Builds the result from qr_login_id, after reading status purely as a check.
 */
#include "features/auth/qr_session_result.h"

namespace quarn {

QrSessionResult QrSessionResult::fromJson(const Json& json) {
  jsonread::integer(json, "status");
  return {jsonread::text(json, "qr_login_id")};
}

}  // namespace quarn
