#pragma once

#include "shared/models/file_info.h"
#include "shared/util/json_reader.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace quarn {

// One comment on a record, or a reply in a comment's thread.
struct Comment {
  QString id;
  QString contentId;  // the record commented on
  QString userId;     // the commenter
  QString comment;    // the text
  QString replyUserId;
  QString replyCommentId;
  QString userName;
  QString userNickname;
  FileInfo userAvatar;
  QString rootCommentId;  // the top-level comment of the thread
  int replyCount = 0;
  QList<FileInfo> files;
  std::optional<QDateTime> createdTime;

  // Reads a service map; a key of the wrong JSON kind throws JsonReadError.
  static Comment fromJson(const Json& json);
  // Ten keys; the names and the avatar are not written.
  Json toJson() const;

  bool operator==(const Comment&) const = default;
};

// One page of comments and the cursor of the next (none on the last page).
struct CommentPage {
  QList<Comment> comments;
  std::optional<QString> nextPageState;
  bool operator==(const CommentPage&) const = default;
};

}  // namespace quarn
