/*
 * Reads a space from JSON and writes part of it back. Reading requires an object at the top level,
 * but an avatar that is not an object or an admin list that is not an array just leaves the
 * default. Writing drops the capability fields, so a round trip resets them: a goalEnabled of
 * false comes back as true.
 */
#include "team.h"

#include "features/editor/domain/model_json.h"

namespace quarn {

Team Team::fromJson(const Json& json) {
  using namespace jsonread;
  if (!json.is_object())
    throw JsonReadError(QStringLiteral("space: expected object, got %1").arg(json.type_name()));
  Team t;
  t.id = text(json, "id");
  t.name = text(json, "name");
  if (const Json* avatar = find(json, "avatar"); avatar && avatar->is_object())
    t.avatar = FileInfo::fromJson(*avatar);
  t.city = text(json, "city");
  t.size = integer(json, "size");
  // The int fields go through clampToInt, while size above keeps its full 64 bits.
  t.permissions = modeljson::clampToInt(integer(json, "permissions"));
  t.disabled = modeljson::clampToInt(integer(json, "disabled"));
  t.identifyStatus = modeljson::clampToInt(integer(json, "identify_status"));
  t.teamType = modeljson::clampToInt(integer(json, "team_type"));
  t.showRealName = boolean(json, "show_real_name");
  t.createdTime = date(json, "created_time");
  t.topicEnabled = exactTrue(json, "topic_enabled");
  const Json* goal = find(json, "goal_enabled");
  // Only a literal false turns goals off; a missing key, null, 0 or the string "false" leaves them
  // on.
  t.goalEnabled = !(goal && goal->is_boolean() && !goal->get<bool>());
  t.cardsDisabled = textForm(json, "cards_disabled");
  t.aiFootprintEnabled = exactTrue(json, "ai_footprint_enabled");
  t.postAdminOnly = exactTrue(json, "post_admin_only");
  if (const Json* admins = find(json, "admin_ids"); admins && admins->is_array())
    for (const Json& a : *admins) t.adminIds << modeljson::textFormOf(a);
  t.visibility = modeljson::clampToInt(number(json, "visibility"));
  return t;
}

Json Team::toJson() const {
  Json j = Json::object();
  j["id"] = toStd(id);
  j["name"] = toStd(name);
  j["avatar"] = avatar.toJson();
  j["city"] = toStd(city);
  j["size"] = size;
  j["permissions"] = permissions;
  j["disabled"] = disabled;
  j["identify_status"] = identifyStatus;
  j["team_type"] = teamType;
  j["show_real_name"] = showRealName;
  j["created_time"] = modeljson::isoOrNull(createdTime);
  return j;
}

}  // namespace quarn
