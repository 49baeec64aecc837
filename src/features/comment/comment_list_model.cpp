/*
 * Exposes comments to QML as rows, with the replies of a thread packed into one role as a list of
 * maps. sync stores the current user, lets the keyed base class update the rows, and refreshes
 * ownership when the user has changed. roleData derives its values from the row and that stored
 * user.
 */
#include "features/comment/comment_list_model.h"

namespace quarn {

namespace {

// A missing time becomes an invalid QVariant, which QML sees as undefined.
QVariant timeOf(const std::optional<QDateTime>& t) {
  return t ? QVariant(*t) : QVariant();
}

}  // namespace

CommentListModel::CommentListModel(QObject* parent) : KeyedListModel<CommentInfo>(parent) {}

QHash<int, QByteArray> CommentListModel::roleNames() const {
  return {{IdRole, "commentId"},
          {UserIdRole, "userId"},
          {NicknameRole, "nickname"},
          {AvatarRole, "avatar"},
          {TextRole, "text"},
          {CreatedTimeRole, "createdTime"},
          {ReplyCountRole, "replyCount"},
          {RepliesLoadedRole, "repliesLoaded"},
          {HasMoreRepliesRole, "hasMoreReplies"},
          {LoadedReplyCountRole, "loadedReplyCount"},
          {RepliesRole, "replies"},
          {MineRole, "mine"}};
}

QVariant CommentListModel::roleData(const CommentInfo& c, int role) const {
  switch (role) {
    case IdRole:
      return c.id;
    case UserIdRole:
      return c.userId;
    case NicknameRole:
      return c.nickname;
    case AvatarRole:
      return QVariant::fromValue(c.userAvatar);
    case TextRole:
      return c.text;
    case CreatedTimeRole:
      return timeOf(c.createdTime);
    case ReplyCountRole:
      return c.replyCount;
    case RepliesLoadedRole:
      return c.repliesLoaded;
    case HasMoreRepliesRole:
      return !c.replyPageState.isEmpty();
    case LoadedReplyCountRole:
      return int(c.secondaryComments.size());
    case MineRole:
      // The empty check keeps a comment without a user id from counting as one's own when no user
      // is set.
      return !_me.isEmpty() && c.userId == _me;
    case RepliesRole: {
      // Rebuilt at each read, so a change to one reply reaches the view as a new list for the
      // whole thread.
      QVariantList replies;
      replies.reserve(c.secondaryComments.size());
      for (const CommentInfo& r : c.secondaryComments)
        replies << QVariantMap{{"commentId", r.id},
                               {"userId", r.userId},
                               {"nickname", r.nickname},
                               {"avatar", QVariant::fromValue(r.userAvatar)},
                               {"text", r.text},
                               {"createdTime", timeOf(r.createdTime)},
                               {"replyCommentId", r.replyCommentId.value_or(QString())},
                               {"mine", !_me.isEmpty() && r.userId == _me}};
      return replies;
    }
    default:
      return {};
  }
}

int CommentListModel::indexOf(const QString& id) const {
  return rowOf(id);
}

const CommentInfo* CommentListModel::at(int row) const {
  // Null outside the rows. The pointer leads into the model's own items, so it should not be held
  // across a sync.
  return row >= 0 && row < items().size() ? &items()[row] : nullptr;
}

void CommentListModel::sync(const QList<CommentInfo>& next, const QString& me) {
  const bool meChanged = me != _me;
  // Set before the base sync, because views may read roleData as soon as rows are inserted or
  // changed, and the ownership roles depend on it.
  _me = me;
  KeyedListModel<CommentInfo>::sync(next);
  // Whose comments are "mine" changed for every row.
  if (meChanged && !items().isEmpty())
    Q_EMIT dataChanged(index(0), index(int(items().size()) - 1), {MineRole, RepliesRole});
}

}  // namespace quarn
