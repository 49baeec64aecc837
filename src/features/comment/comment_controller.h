#pragma once

#include "core/state/holder.h"
#include "features/comment/comment_state.h"

#include <QSet>

#include <qcoro/qcorotask.h>

#include <functional>

namespace quarn {

class CommentSeenController;
class ContentApi;
class RootScope;

// The state holder of the comment screen: opens one record's comments, pages them and their reply
// threads by the service's cursors, merges silent reloads, re-reads the threads whose count changed
// and marks the comments new since the last visit. Every answer merges into the state current at
// its arrival, and only while the record it was asked for is still open.
class CommentController : public Holder<MemoState> {
  Q_OBJECT
 public:
  // A thread is read at most this many pages in one go.
  static constexpr int kMaxPageRequests = 200;

  CommentController(std::function<ContentApi&()> api, CommentSeenController& seen,
                    std::function<QString()> signedInUserId, QObject* parent = nullptr);

  // Opens the record's comments; completes when the first load has ended.
  QCoro::Task<> setMemo(ContentInfo memo, QHash<QString, UserDto> members);
  QCoro::Task<> loadMore(LoadCommentType type);
  QCoro::Task<> silentRefresh();
  QCoro::Task<> loadReplies(QString threadId);
  QCoro::Task<> loadMoreReplies(QString threadId);
  // After a reply was posted: reads the thread to its end.
  QCoro::Task<> syncRepliesToTail(QString threadId);
  void collapseReplies(const QString& threadId);
  void removeLocal(const QString& commentId);
  void clickReply(const QString& threadId, const std::optional<QDateTime>& createdTime,
                  const QString& commentId, const QString& nickname, const QString& userId);
  void cancelReply();

  // "id:replyCount" of each comment, joined with ",".
  static QString _fingerprint(const QList<CommentInfo>& list);

 private:
  CommentInfo _toInfo(const Comment& comment) const;
  QList<CommentInfo> _convert(const QList<Comment>& comments) const;
  static CommentInfo _inheritThread(CommentInfo fresh, const CommentInfo& shown);
  QCoro::Task<> _refillChangedThreads(QList<CommentInfo> list, QString memoId);
  QCoro::Task<> _refillReplies(QString threadId);
  void _patchThread(const QString& threadId, const std::function<CommentInfo(const CommentInfo&)>& change);
  const CommentInfo* _findThread(const QString& threadId) const;
  QStringList _computeNewIds(const QList<CommentInfo>& list) const;
  void _publishList(QList<CommentInfo> list, MemoState::Change extra = {});
  bool _stillOn(const QString& memoId) const { return state().memoHolder && state().memoId() == memoId; }
  ContentApi& _api() const { return _apiSource(); }

  std::function<ContentApi&()> _apiSource;
  CommentSeenController& _seen;
  std::function<QString()> _signedInUserId;
  QSet<QString> _syncMark;
  // Of the open record: comments deleted here (answers asked for before the deletion still hold
  // them), replies deleted per thread, and how often each thread was collapsed (a first page
  // asked for before a collapse does not reopen it).
  QSet<QString> _deleted;
  QHash<QString, int> _replyDeletions;
  QHash<QString, int> _collapses;
};

CommentController& commentProvider(RootScope& scope);

}  // namespace quarn
