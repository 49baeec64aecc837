#include "record_pages_model.h"

#include "shared/util/time_util.h"

#include <QSet>

namespace quarn {

QVariant RecordPagesModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
  const Row& r = _rows[index.row()];
  switch (role) {
    case RecordIdRole:
      return r.record.id;
    case AuthorIdRole:
      return r.record.userId;
    case AuthorNameRole:
      return r.record.displayName();
    case AuthorAvatarRole:
      return r.record.userAvatar.url().isEmpty() ? QVariant() : QVariant::fromValue(r.record.userAvatar);
    case TimeTextRole:
      return r.timeText;
    case TextRole:
      return r.record.content;
    default:
      return {};
  }
}

QHash<int, QByteArray> RecordPagesModel::roleNames() const {
  return {{RecordIdRole, "recordId"},         {AuthorIdRole, "authorId"}, {AuthorNameRole, "authorName"},
          {AuthorAvatarRole, "authorAvatar"}, {TimeTextRole, "timeText"}, {TextRole, "text"}};
}

void RecordPagesModel::setRecords(const QList<ContentInfo>& records, const QDateTime& now) {
  // One page per record, in order (page i is record i); a missing or repeated id gets a key of
  // its own.
  QList<Row> next;
  QSet<QString> keys;
  for (const ContentInfo& c : records) {
    QString key = c.id.isEmpty() ? QStringLiteral("#") : c.id;
    while (keys.contains(key)) key += u'#';
    keys.insert(key);
    next.append({key, c, TimeUtil::formatTimestampToReadable(c.createdTime, now)});
  }
  sync(_rows, next);
}

const ContentInfo* RecordPagesModel::recordAt(int row) const {
  return row >= 0 && row < _rows.size() ? &_rows[row].record : nullptr;
}

}  // namespace quarn
