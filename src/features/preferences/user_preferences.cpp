/*
 * Converts the preferences to and from JSON and builds changed copies of them. When reading, each
 * flag names its own default, equal to the initialiser of that member in the struct, so a missing
 * key and a default-built object agree. The update type writes just the flags that are set, under
 * the same key names as the full set.
 */
#include "features/preferences/user_preferences.h"

namespace quarn {

UserPreferences UserPreferences::fromJson(const Json& json) {
  // Checked before the key lookups, so an array or null fails with the kind it had.
  if (!json.is_object())
    throw JsonReadError(QStringLiteral("preferences: expected object, got %1").arg(json.type_name()));
  using namespace jsonread;
  UserPreferences p;
  p.userId = text(json, "user_id");
  p.notification = boolean(json, "notification", true);
  p.likeReminder = boolean(json, "like_reminder", true);
  p.commentReminder = boolean(json, "comment_reminder", true);
  p.followMessageReminder = boolean(json, "follow_message_reminder", true);
  p.isAlwaysOnTop = boolean(json, "is_always_on_top", false);
  p.isCloseInHide = boolean(json, "is_close_in_hide", true);
  p.isSwitchEffect = boolean(json, "is_switch_effect", true);
  return p;
}

Json UserPreferences::toJson() const {
  Json j = Json::object();
  j["user_id"] = toStd(userId);
  j["notification"] = notification;
  j["like_reminder"] = likeReminder;
  j["comment_reminder"] = commentReminder;
  j["follow_message_reminder"] = followMessageReminder;
  j["is_always_on_top"] = isAlwaysOnTop;
  j["is_close_in_hide"] = isCloseInHide;
  j["is_switch_effect"] = isSwitchEffect;
  return j;
}

UserPreferences UserPreferences::copyWith(std::optional<bool> alwaysOnTop, std::optional<bool> closeInHide,
                                          std::optional<bool> switchEffect) const {
  UserPreferences next = *this;
  // Asks whether a value was given, not whether it is true: copyWith(false) turns on-top off,
  // while nullopt keeps the current flag.
  if (alwaysOnTop) next.isAlwaysOnTop = *alwaysOnTop;
  if (closeInHide) next.isCloseInHide = *closeInHide;
  if (switchEffect) next.isSwitchEffect = *switchEffect;
  return next;
}

Json PreferencesUpdate::toJson() const {
  Json j = Json::object();
  // A flag set to false is still written; with no flag set the result is an empty object.
  if (isAlwaysOnTop) j["is_always_on_top"] = *isAlwaysOnTop;
  if (isCloseInHide) j["is_close_in_hide"] = *isCloseInHide;
  if (isSwitchEffect) j["is_switch_effect"] = *isSwitchEffect;
  return j;
}

}  // namespace quarn
