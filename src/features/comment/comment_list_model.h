#pragma once

#include "features/comment/comment_state.h"

#include <QAbstractListModel>
#include <QQmlEngine>

namespace quarn {

// The shown top-level comments, keyed by id and changed in place (inserts, moves, removals and
// dataChanged), so delegates, their keys and the scroll position survive reloads.
class CommentListModel : public QAbstractListModel {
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

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // Brings the rows to `next` by id; `me` decides the "mine" roles.
  void sync(const QList<CommentInfo>& next, const QString& me);
  int indexOf(const QString& id) const;
  const CommentInfo* at(int row) const;

 private:
  QList<CommentInfo> _rows;
  QString _me;
};

}  // namespace quarn
