#pragma once

#include "features/editor/domain/content_info.h"
#include "features/editor/domain/record_comment.h"
#include "features/team/watch_state.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quarn {

// One top-level comment or one reply as the comment screen shows it. The first eight fields are
// fixed at conversion; the thread fields change through copyWith.
struct CommentInfo {
  QString id;
  QString userId;
  QString nickname;  // never empty
  FileInfo userAvatar;
  QString text;
  std::optional<QString> replyCommentId;  // absent when the service sent ""
  std::optional<QDateTime> createdTime;
  int replyCount = 0;

  bool repliesLoaded = false;
  QList<CommentInfo> secondaryComments;
  QString replyPageState;   // "" = read to its end, or closed
  QString replyTailCursor;  // cursor of the last fetched page; "" = the first page
  int replyTailStart = 0;   // replies before the last fetched page
  int syncedReplyCount = -1;

  struct ThreadChange {
    std::optional<bool> repliesLoaded;
    std::optional<int> replyCount;
    std::optional<QString> replyPageState;
    std::optional<QString> replyTailCursor;
    std::optional<QList<CommentInfo>> secondaryComments;
    std::optional<int> replyTailStart;
    std::optional<int> syncedReplyCount;
  };
  CommentInfo copyWith(const ThreadChange& change) const;
  // The thread closed again: no replies, no cursors, tail 0, never synced; replyCount kept.
  CommentInfo collapsed() const;
  bool fullyRead() const { return repliesLoaded && replyPageState.isEmpty(); }

  bool operator==(const CommentInfo&) const = default;
};

struct CommentInfoHolder {
  QList<CommentInfo> comments;
  bool operator==(const CommentInfoHolder&) const = default;
};

struct MemoInformationHolderForComment {
  ContentInfo memo;
  bool operator==(const MemoInformationHolderForComment&) const = default;
};

// The comment being answered while the input is in reply mode.
struct CommentReplyInformationHolder {
  QString nickname;
  QString commentId;      // "reply_comment_id"
  QString userId;         // "reply_user_id"
  QString rootCommentId;  // "root_comment_id"
  bool operator==(const CommentReplyInformationHolder&) const = default;
};

enum class CommentRefreshStatus { initial, success, failure };
enum class LoadCommentType { refresh, loadMore };

// The state of the comment screen of one record.
struct MemoState {
  std::optional<CommentInfoHolder> commentInfoHolder;
  std::optional<MemoInformationHolderForComment> memoHolder;
  std::optional<CommentReplyInformationHolder> commentReplyInformationHolder;
  CommentRefreshStatus commentRefreshStatus = CommentRefreshStatus::initial;
  bool isReply = false;
  QString nextPageState;
  QHash<QString, UserDto> memberMap;
  std::optional<QDateTime> seenWatermark;
  QStringList newCommentIds;

  struct Change {
    std::optional<CommentInfoHolder> commentInfoHolder;
    std::optional<CommentRefreshStatus> commentRefreshStatus;
    std::optional<CommentReplyInformationHolder> commentReplyInformationHolder;
    std::optional<bool> isReply;
    std::optional<QStringList> newCommentIds;
    std::optional<QString> nextPageState;
    bool clearReply = false;  // drops the reply target; wins over a given one
  };
  MemoState copyWith(const Change& change) const;

  bool hasMore() const { return !nextPageState.isEmpty(); }
  // The shown top-level comments (an absent holder reads as none).
  const QList<CommentInfo>& comments() const;
  // The open record's id, "" when none is open.
  QString memoId() const { return memoHolder ? memoHolder->memo.id : QString(); }

  bool operator==(const MemoState&) const = default;
};

// A service comment as the screen shows it, named and pictured against the space's members;
// `chinese` picks the last-resort name. Attached files are dropped.
CommentInfo toCommentInfo(const Comment& comment, const QHash<QString, UserDto>& members, bool chinese);

}  // namespace quarn
