#pragma once

#include "shared/models/file_info.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quarn {

// A user account: the signed-in user and the members of a space.
struct User {
  QString id;
  QString name;
  QString nickname;
  QString phone;
  QString wechat;
  FileInfo avatar;
  QString gender;
  qint64 age = 0;
  std::optional<QDateTime> workStartTime;
  std::optional<QDateTime> birthday;
  QString signature;
  QString region;
  QString email;
  bool emailVerify = false;
  qint64 permissions = 0;
  qint64 phoneDisplay = 0;
  qint64 disabled = 0;
  QString memoColor;
  std::optional<QDateTime> createdTime;
  std::optional<QDateTime> updatedTime;
  qint64 publicContentCount = 0;
  qint64 okrCount = 0;
  qint64 nameChangeLimit = 0;
  std::optional<QDateTime> nameChangeTime;

  // Absent or null keys take their defaults; a value of another JSON kind throws JsonReadError.
  // A date-time that is empty, unparseable or not a text reads as none.
  static User fromJson(const Json& json);
  // All 24 keys in order; date-times as ISO-8601 text or null.
  Json toJson() const;

  // The nickname when non-empty, else the name.
  QString displayName() const { return nickname.isEmpty() ? name : nickname; }

  bool operator==(const User&) const = default;
};

}  // namespace quarn
