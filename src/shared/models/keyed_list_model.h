#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace quarn {

// A list model of values keyed by id that follows a new list by changing rows in place:
// rows whose id is gone are removed, rows that moved are moved, changed rows signal
// dataChanged and new ids are inserted, so views keep their scroll position and focus.
// A later value with an id already seen in the same list is left out.
template <typename T>
class KeyedListModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : int(_items.size());
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    return roleData(_items.at(index.row()), role);
  }

  const QList<T>& items() const { return _items; }

  // The row of `key`, or -1.
  int rowOf(const QString& key) const {
    for (int i = 0; i < _items.size(); ++i)
      if (keyOf(_items.at(i)) == key) return i;
    return -1;
  }

  void sync(const QList<T>& incoming) {
    QList<T> next;
    QSet<QString> keys;
    for (const T& item : incoming) {
      const QString key = keyOf(item);
      if (keys.contains(key)) continue;
      keys.insert(key);
      next.append(item);
    }
    // Rows whose id is gone, in contiguous runs from the end.
    for (int last = int(_items.size()) - 1; last >= 0; --last) {
      if (keys.contains(keyOf(_items.at(last)))) continue;
      int first = last;
      while (first > 0 && !keys.contains(keyOf(_items.at(first - 1)))) --first;
      beginRemoveRows(QModelIndex(), first, last);
      _items.remove(first, last - first + 1);
      endRemoveRows();
      last = first;
    }
    // Every remaining row is in `next`: move, update or insert row by row.
    for (int i = 0; i < next.size(); ++i) {
      const QString key = keyOf(next.at(i));
      int at = -1;
      for (int j = i; j < _items.size(); ++j) {
        if (keyOf(_items.at(j)) == key) {
          at = j;
          break;
        }
      }
      if (at < 0) {
        beginInsertRows(QModelIndex(), i, i);
        _items.insert(i, next.at(i));
        endInsertRows();
        continue;
      }
      if (at != i) {
        beginMoveRows(QModelIndex(), at, at, QModelIndex(), i);
        _items.move(at, i);
        endMoveRows();
      }
      if (!(_items.at(i) == next.at(i))) {
        _items[i] = next.at(i);
        const QModelIndex changed = index(i);
        Q_EMIT dataChanged(changed, changed);
      }
    }
  }

 protected:
  virtual QString keyOf(const T& item) const = 0;
  virtual QVariant roleData(const T& item, int role) const = 0;

  // Rows whose display depends on something other than the value (the date, for example).
  void refreshAll() {
    if (!_items.isEmpty()) Q_EMIT dataChanged(index(0), index(int(_items.size()) - 1));
  }

 private:
  QList<T> _items;
};

}  // namespace quarn
