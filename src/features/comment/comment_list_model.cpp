#include "features/comment/comment_list_model.h"

#include <QSet>

namespace quarn {

namespace {

QVariant timeOf(const std::optional<QDateTime>& t) {
  return t ? QVariant(*t) : QVariant();
}

}  // namespace

CommentListModel::CommentListModel(QObject* parent) : QAbstractListModel(parent) {}

int CommentListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(_rows.size());
}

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

QVariant CommentListModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const CommentInfo& c = _rows[index.row()];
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
      return !_me.isEmpty() && c.userId == _me;
    case RepliesRole: {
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
  for (qsizetype i = 0; i < _rows.size(); ++i)
    if (_rows[i].id == id) return int(i);
  return -1;
}

const CommentInfo* CommentListModel::at(int row) const {
  return row >= 0 && row < _rows.size() ? &_rows[row] : nullptr;
}

void CommentListModel::sync(const QList<CommentInfo>& next, const QString& me) {
  const bool meChanged = me != _me;
  _me = me;
  // Rows whose id is gone leave first, from the bottom up.
  QSet<QString> wanted;
  for (const CommentInfo& c : next) wanted.insert(c.id);
  for (qsizetype i = _rows.size() - 1; i >= 0; --i) {
    if (wanted.contains(_rows[i].id)) continue;
    beginRemoveRows({}, int(i), int(i));
    _rows.removeAt(i);
    endRemoveRows();
  }
  // Then row by row: keep, move up from further down, or insert.
  for (qsizetype i = 0; i < next.size(); ++i) {
    const CommentInfo& c = next[i];
    if (i < _rows.size() && _rows[i].id == c.id) {
      if (!(_rows[i] == c)) {
        _rows[i] = c;
        emit dataChanged(index(int(i)), index(int(i)));
      }
      continue;
    }
    qsizetype from = -1;
    for (qsizetype j = i + 1; j < _rows.size(); ++j)
      if (_rows[j].id == c.id) {
        from = j;
        break;
      }
    if (from >= 0) {
      beginMoveRows({}, int(from), int(from), {}, int(i));
      _rows.move(from, i);
      endMoveRows();
      if (!(_rows[i] == c)) {
        _rows[i] = c;
        emit dataChanged(index(int(i)), index(int(i)));
      }
    } else {
      beginInsertRows({}, int(i), int(i));
      _rows.insert(i, c);
      endInsertRows();
    }
  }
  if (meChanged && !_rows.isEmpty())
    emit dataChanged(index(0), index(int(_rows.size()) - 1), {MineRole, RepliesRole});
}

}  // namespace quarn
