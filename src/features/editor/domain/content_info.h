#pragma once

#include "shared/models/file_info.h"
#include "shared/util/json_reader.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>

#include <optional>

namespace quarn {

// One record as the service returns it.
struct ContentInfo {
  QString id;
  QString userId;  // the author
  QString teamId;  // "" for a personal record
  QString title;
  QString content;  // the body text
  FileInfo cover;
  QList<FileInfo> files;
  int fileType = 0;     // 1 no media, 2 pictures, 3 one video, 4 audio; 0 when not sent
  int recordType = 0;   // 1 plain, 2 with a goal; 0 when not sent
  int permissions = 0;  // visibility code
  int appreciateCount = 0;
  int commentCount = 0;  // the one field the space feed raises in place
  std::optional<QDateTime> okrFrom;
  std::optional<QDateTime> okrTo;
  bool isDeleted = false;
  std::optional<QDateTime> createdTime;
  std::optional<QDateTime> updatedTime;
  int blockType = 0;
  Json blockData = Json::object();  // field key → value
  bool joinable = false;
  int matterKind = 0;
  std::optional<QDateTime> matterDeadline;
  int participateCount = 0;
  QString matterLastName;
  QString matterLastText;
  bool viewerLiked = false;
  std::optional<QMap<QString, qint64>> voteCounts;
  QString voteMine;
  QString userName;
  QString userNickname;
  FileInfo userAvatar;

  // Reads a service map; a key of the wrong JSON kind throws JsonReadError.
  static ContentInfo fromJson(const Json& json);
  // The 17 record keys (card, matter, vote and author fields are not written).
  Json toJson() const;
  // The nickname, else the name, else "User" / "用户".
  QString displayName() const;

  bool operator==(const ContentInfo&) const = default;
};

// The text of a visibility code: 0 everyone, 1 space members, 2 only me.
QString visibilityName(int permissions);

}  // namespace quarn

Q_DECLARE_METATYPE(quarn::ContentInfo)
