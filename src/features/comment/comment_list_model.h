#pragma once

#include "features/comment/comment_state.h"
#include "shared/models/keyed_list_model.h"

#include <QQmlEngine>

namespace quarn {

// The shown top-level comments, keyed by id and changed in place (inserts, moves, removals and
// dataChanged), so delegates, their keys and the scroll position survive reloads.
class CommentListModel : public KeyedListModel<CommentInfo> {
  Q_OBJECT
  QML_ANONYMOUS
 public:
  enum Role {
    IdRole = Qt::UserRole + 1,
    UserIdRole,
    NicknameRole,
    AvatarRole,
    TextRole,
    CreatedTimeRole,
    ReplyCountRole,
    RepliesLoadedRole,
    HasMoreRepliesRole,
    LoadedReplyCountRole,
    RepliesRole,  // list of maps: commentId, userId, nickname, avatar, text, createdTime, replyCommentId,
                  // mine
    MineRole,
  };

  explicit CommentListModel(QObject* parent = nullptr);

  QHash<int, QByteArray> roleNames() const override;

  // Brings the rows to `next` by id; `me` decides the "mine" roles.
  void sync(const QList<CommentInfo>& next, const QString& me);
  int indexOf(const QString& id) const;
  const CommentInfo* at(int row) const;

 protected:
  QString keyOf(const CommentInfo& c) const override { return c.id; }
  QVariant roleData(const CommentInfo& c, int role) const override;

 private:
  QString _me;
};

}  // namespace quarn
