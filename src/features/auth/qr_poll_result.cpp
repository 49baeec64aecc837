/*
 * Reads one poll answer field by field; userInfo stays empty unless objectOrNull yields a
 * user_info object to parse.
 */
#include "features/auth/qr_poll_result.h"

namespace quarn {

QrPollResult QrPollResult::fromJson(const Json& json) {
  QrPollResult r;
  r.status = jsonread::integer(json, "status");
  r.accessToken = jsonread::optText(json, "access_token");
  r.refreshToken = jsonread::optText(json, "refresh_token");
  if (const Json* user = jsonread::objectOrNull(json, "user_info")) r.userInfo = User::fromJson(*user);
  return r;
}

}  // namespace quarn
