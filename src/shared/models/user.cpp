/*
 * Converts a user account between JSON and the struct, field by field. Reading rejects anything
 * but an object and then takes each key through the typed readers; writing emits the same keys,
 * with the avatar delegated to FileInfo in both directions. A key added to one direction must be
 * added to the other, or its value is lost on a round trip.
 */
#include "shared/models/user.h"

namespace quarn {

namespace {

Json dateJson(const std::optional<QDateTime>& time) {
  // Both branches are wrapped in Json because the conditional needs one common type. None becomes
  // an explicit null, so the key is still present.
  return time ? Json(toStd(jsonread::toIsoUtc(*time))) : Json(nullptr);
}

}  // namespace

User User::fromJson(const Json& json) {
  if (!json.is_object())
    throw JsonReadError(QStringLiteral("user: expected object, got %1").arg(json.type_name()));
  using namespace jsonread;
  User u;
  u.id = text(json, "id");
  u.name = text(json, "name");
  u.nickname = text(json, "nickname");
  u.phone = text(json, "phone");
  u.wechat = text(json, "wechat");
  // Without an avatar object the field keeps its default, the empty FileInfo.
  if (const Json* avatar = objectOrNull(json, "avatar")) u.avatar = FileInfo::fromJson(*avatar);
  u.gender = text(json, "gender");
  u.age = integer(json, "age");
  // A date that cannot be parsed ends up as none, so writing the user again gives null and not the
  // original text.
  u.workStartTime = date(json, "work_start_time");
  u.birthday = date(json, "birthday");
  u.signature = text(json, "signature");
  u.region = text(json, "region");
  u.email = text(json, "email");
  u.emailVerify = boolean(json, "email_verify");
  u.permissions = integer(json, "permissions");
  u.phoneDisplay = integer(json, "phone_display");
  u.disabled = integer(json, "disabled");
  u.memoColor = text(json, "memo_color");
  u.createdTime = date(json, "created_time");
  u.updatedTime = date(json, "updated_time");
  u.publicContentCount = integer(json, "public_content_count");
  u.okrCount = integer(json, "okr_count");
  u.nameChangeLimit = integer(json, "name_change_limit");
  u.nameChangeTime = date(json, "name_change_time");
  return u;
}

Json User::toJson() const {
  Json j = Json::object();
  j["id"] = toStd(id);
  j["name"] = toStd(name);
  j["nickname"] = toStd(nickname);
  j["phone"] = toStd(phone);
  j["wechat"] = toStd(wechat);
  // Written as an object even when the user has no avatar; its empty texts and zero size read back
  // as the empty FileInfo.
  j["avatar"] = avatar.toJson();
  j["gender"] = toStd(gender);
  j["age"] = age;
  j["work_start_time"] = dateJson(workStartTime);
  j["birthday"] = dateJson(birthday);
  j["signature"] = toStd(signature);
  j["region"] = toStd(region);
  j["email"] = toStd(email);
  j["email_verify"] = emailVerify;
  j["permissions"] = permissions;
  j["phone_display"] = phoneDisplay;
  j["disabled"] = disabled;
  j["memo_color"] = toStd(memoColor);
  j["created_time"] = dateJson(createdTime);
  j["updated_time"] = dateJson(updatedTime);
  j["public_content_count"] = publicContentCount;
  j["okr_count"] = okrCount;
  j["name_change_limit"] = nameChangeLimit;
  j["name_change_time"] = dateJson(nameChangeTime);
  return j;
}

}  // namespace quarn
