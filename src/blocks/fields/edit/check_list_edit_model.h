#pragma once

#include "blocks/fields/block_value.h"
#include "shared/models/keyed_list_model.h"

#include <QtQml/qqmlregistration.h>
#include <QVariant>

namespace quarn {

// One row of the checklist editor, keyed by an id of its own so that removing a row never
// moves another row's text input.
struct CheckEditItem {
  QString id;
  CheckItem item;
  bool operator==(const CheckEditItem&) const = default;
};

// The checklist editor's items (CheckFieldEdit): read once from the first value given, then
// kept here; every operation reports the whole list.
class CheckListEditModel : public KeyedListModel<CheckEditItem> {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariant initialValue READ initialValue WRITE setInitialValue NOTIFY initialValueChanged)
  Q_PROPERTY(int count READ count NOTIFY countChanged)
 public:
  enum Role { IdRole = Qt::UserRole + 1, TextRole, DoneRole };

  explicit CheckListEditModel(QObject* parent = nullptr);

  QVariant initialValue() const { return _initial; }
  // Taken the first time only.
  void setInitialValue(const QVariant& value);
  int count() const { return rowCount(); }
  QList<CheckItem> checkItems() const;

  Q_INVOKABLE void add();
  Q_INVOKABLE void remove(const QString& id);
  Q_INVOKABLE void toggle(const QString& id);
  Q_INVOKABLE void setText(const QString& id, const QString& text);

  QHash<int, QByteArray> roleNames() const override;

 Q_SIGNALS:
  void initialValueChanged();
  void countChanged();
  // The whole list as CheckItem.encodeList.
  void edited(const QVariant& list);

 protected:
  QString keyOf(const CheckEditItem& row) const override { return row.id; }
  QVariant roleData(const CheckEditItem& row, int role) const override;

 private:
  void _report(QList<CheckEditItem> next);
  QString _nextId() { return QString::number(++_ids); }

  QVariant _initial;
  bool _read = false;
  int _ids = 0;
};

}  // namespace quarn
