#pragma once

#include "shared/util/json_reader.h"

#include <QString>

#include <optional>

namespace quarn {

// The user's preferences as the service stores them. The client steers the window with the last
// three flags and carries the others unchanged.
struct UserPreferences {
  QString userId;
  bool notification = true;
  bool likeReminder = true;
  bool commentReminder = true;
  bool followMessageReminder = true;
  bool isAlwaysOnTop = false;
  bool isCloseInHide = true;
  bool isSwitchEffect = true;

  // Absent or null keys take the defaults; a value of another JSON kind throws JsonReadError.
  static UserPreferences fromJson(const Json& json);
  // The eight keys in the service's order.
  Json toJson() const;
  UserPreferences copyWith(std::optional<bool> alwaysOnTop = std::nullopt,
                           std::optional<bool> closeInHide = std::nullopt,
                           std::optional<bool> switchEffect = std::nullopt) const;

  bool operator==(const UserPreferences&) const = default;
};

// The flags one PUT "/user/preferences" carries; absent ones are not sent.
struct PreferencesUpdate {
  std::optional<bool> isAlwaysOnTop;
  std::optional<bool> isCloseInHide;
  std::optional<bool> isSwitchEffect;

  Json toJson() const;
};

}  // namespace quarn
