#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QSet>

namespace quarn {

// Base of the id-keyed list models: sync() turns the current rows into the next ones in place
// (removals, moves, insertions and changed rows), so views keep their items, scroll positions
// and focus across refreshes.
class KeyedListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  using QAbstractListModel::QAbstractListModel;

 protected:
  // Row needs `key` (unique within a list) and ==.
  template <typename Row>
  void sync(QList<Row>& rows, const QList<Row>& next) {
    QSet<QString> keep;
    for (const Row& r : next) keep.insert(r.key);
    for (int i = rows.size() - 1; i >= 0; --i) {
      if (keep.contains(rows[i].key)) continue;
      beginRemoveRows({}, i, i);
      rows.removeAt(i);
      endRemoveRows();
    }
    for (int i = 0; i < next.size(); ++i) {
      int at = -1;
      for (int j = i; j < rows.size(); ++j) {
        if (rows[j].key == next[i].key) {
          at = j;
          break;
        }
      }
      if (at < 0) {
        beginInsertRows({}, i, i);
        rows.insert(i, next[i]);
        endInsertRows();
        continue;
      }
      if (at != i) {
        beginMoveRows({}, at, at, {}, i);
        rows.move(at, i);
        endMoveRows();
      }
      if (!(rows[i] == next[i])) {
        rows[i] = next[i];
        Q_EMIT dataChanged(index(i), index(i));
      }
    }
  }
};

}  // namespace quarn
