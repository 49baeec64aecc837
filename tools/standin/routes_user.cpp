/*
 * Serves one account record and lets a client replace its avatar. Both handlers share a single
 * JSON object, so a GET after a successful PUT shows the new avatar. The record lives in memory
 * and starts afresh whenever the routes are installed.
 */
#include "standin.h"

#include <memory>

namespace quarn::standin {

using quarn::test::FakeRequest;
using quarn::test::FakeResponse;
using quarn::test::Json;

// The signed-in account; PUT "/user/me" changes its avatar.
void installUserRoutes(quarn::test::FakeService& service) {
  // Held through a shared pointer because the handlers run after this function has returned.
  auto me = std::make_shared<Json>(Json{
      {"id", kMyUserId},
      {"name", kMyName},
      {"nickname", "Qiao"},
      {"phone", "13812345678"},
      {"wechat", ""},
      {"avatar", nullptr},
      {"gender", "female"},
      {"age", 29},
      {"work_start_time", "2019-07-01T00:00:00.000Z"},
      {"birthday", nullptr},
      {"signature", "One small step a day"},
      {"region", "Hangzhou"},
      {"email", "lin.qiao@example.com"},
      {"email_verify", true},
      {"permissions", 0},
      {"phone_display", 0},
      {"disabled", 0},
      {"memo_color", ""},
      {"created_time", "2024-03-01T08:00:00.000Z"},
      {"updated_time", "2026-12-01T08:00:00.000Z"},
      {"public_content_count", 42},
      {"okr_count", 3},
      {"name_change_limit", 2},
      {"name_change_time", nullptr},
  });
  service.on(QStringLiteral("GET"), QStringLiteral("/api/v1/user/me"),
             [me](const FakeRequest&) { return FakeResponse::ok(*me); });
  service.on(QStringLiteral("PUT"), QStringLiteral("/api/v1/user/me"), [me](const FakeRequest& request) {
    const Json body = request.json();
    if (!body.is_object()) return FakeResponse::error(400, 400, QStringLiteral("invalid_body"));
    // Without "avatar" nothing changes and the record is still returned. An object replaces the
    // old avatar whole, with no merging, and null clears it. Other fields in the body are ignored.
    if (body.contains("avatar")) {
      if (!body["avatar"].is_object() && !body["avatar"].is_null()) {
        return FakeResponse::error(400, 400, QStringLiteral("invalid_avatar"));
      }
      (*me)["avatar"] = body["avatar"];
    }
    return FakeResponse::ok(*me);
  });
}

}  // namespace quarn::standin
