/*
 * Turns a list of records into pager rows. setRecords gives each record a unique key and a ready
 * time text, then hands the rows to sync; roleData and recordAt read them back by row.
 */
#include "record_pages_model.h"

#include "shared/util/time_util.h"

#include <QSet>

namespace quarn {

RecordPagesModel::RecordPagesModel(QObject* parent) : KeyedListModel<RecordPageRow>(parent) {
  // The count can change on insert, remove or reset, so all three raise countChanged for QML
  // bindings.
  connect(this, &QAbstractItemModel::rowsInserted, this, &RecordPagesModel::countChanged);
  connect(this, &QAbstractItemModel::rowsRemoved, this, &RecordPagesModel::countChanged);
  connect(this, &QAbstractItemModel::modelReset, this, &RecordPagesModel::countChanged);
}

QVariant RecordPagesModel::roleData(const RecordPageRow& r, int role) const {
  switch (role) {
    case RecordIdRole:
      return r.record.id;
    case AuthorIdRole:
      return r.record.userId;
    case AuthorNameRole:
      return r.record.displayName();
    case AuthorAvatarRole:
      // An avatar with an empty url becomes an invalid QVariant, so a delegate can test for its
      // absence.
      return r.record.userAvatar.url().isEmpty() ? QVariant() : QVariant::fromValue(r.record.userAvatar);
    case TimeTextRole:
      return r.timeText;
    case TextRole:
      return r.record.content;
    case RecordRole:
      return QVariant::fromValue(r.record);
    default:
      return {};
  }
}

QHash<int, QByteArray> RecordPagesModel::roleNames() const {
  return {{RecordIdRole, "recordId"},     {AuthorIdRole, "authorId"},
          {AuthorNameRole, "authorName"}, {AuthorAvatarRole, "authorAvatar"},
          {TimeTextRole, "timeText"},     {TextRole, "text"},
          {RecordRole, "record"}};
}

void RecordPagesModel::setRecords(const QList<ContentInfo>& records, const QDateTime& now) {
  // One page per record, in order (page i is record i); a missing or repeated id gets a key of
  // its own.
  QList<RecordPageRow> next;
  QSet<QString> keys;
  for (const ContentInfo& c : records) {
    // Ids "a", "a", "" give the keys "a", "a#", "#"; a second empty id gives "##". Keys depend on
    // the order of the records.
    QString key = c.id.isEmpty() ? QStringLiteral("#") : c.id;
    while (keys.contains(key)) key += u'#';
    keys.insert(key);
    next.append({key, c, TimeUtil::formatTimestampToReadable(c.createdTime, now)});
  }
  sync(next);
}

// Null for a row out of range. The pointer leads into the model's own list, so do not keep it
// across setRecords.
const ContentInfo* RecordPagesModel::recordAt(int row) const {
  return row >= 0 && row < items().size() ? &items()[row].record : nullptr;
}

}  // namespace quarn
