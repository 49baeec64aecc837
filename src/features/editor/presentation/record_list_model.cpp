/*
 * Answers a view's questions about one record: roleNames gives the names delegates bind to, and
 * roleData computes the value behind a role from the record at each call. A new role needs an
 * entry in both, since a role without a case yields an invalid QVariant.
 */
#include "record_list_model.h"

#include "space_feed_state.h"

namespace quarn {

QHash<int, QByteArray> RecordListModel::roleNames() const {
  return {{IdRole, "recordId"},
          {UserIdRole, "userId"},
          {AuthorNameRole, "authorName"},
          {AuthorAvatarRole, "authorAvatar"},
          {TitleRole, "title"},
          {ContentRole, "content"},
          {BlockTypeRole, "blockType"},
          {FileTypeRole, "fileType"},
          {FileCountRole, "fileCount"},
          {CommentCountRole, "commentCount"},
          {AppreciateCountRole, "appreciateCount"},
          {ViewerLikedRole, "viewerLiked"},
          {CreatedTimeRole, "createdTime"},
          {IsTodayRole, "isToday"},
          {RecordRole, "record"}};
}

QVariant RecordListModel::roleData(const ContentInfo& item, int role) const {
  switch (role) {
    case IdRole:
      return item.id;
    case UserIdRole:
      return item.userId;
    case AuthorNameRole:
      return item.displayName();
    case AuthorAvatarRole:
      return QVariant::fromValue(item.userAvatar);
    case TitleRole:
      return item.title;
    // Views that ask for the standard display role get the record's text too.
    case Qt::DisplayRole:
    case ContentRole:
      return item.content;
    case BlockTypeRole:
      return item.blockType;
    case FileTypeRole:
      return item.fileType;
    case FileCountRole:
      return int(item.files.size());
    case CommentCountRole:
      return item.commentCount;
    case AppreciateCountRole:
      return item.appreciateCount;
    case ViewerLikedRole:
      return item.viewerLiked;
    // A record without a creation time gives an invalid QVariant, which QML sees as undefined.
    case CreatedTimeRole:
      return item.createdTime ? QVariant(*item.createdTime) : QVariant();
    // Depends on the clock at the time of reading, so the answer can change while the record does
    // not; refreshDates covers that.
    case IsTodayRole:
      return SpaceFeedState::isToday(item, *_clock);
    case RecordRole:
      return QVariant::fromValue(item);
    default:
      return {};
  }
}

}  // namespace quarn
