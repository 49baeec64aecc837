#pragma once

#include "card_renderer.h"
#include "shared/models/keyed_list_model.h"

#include <QtQml/qqmlregistration.h>
#include <QVariant>

namespace quarn {

// The field column of one record's card for the views, keyed by field key. The record is a
// ContentInfo held in a QVariant; `hasFields` is false for cards without a field view.
class CardFieldModel : public KeyedListModel<FieldRowData> {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariant record READ record WRITE setRecord NOTIFY recordChanged)
  // Checklists take taps (the signed-in user's own record).
  Q_PROPERTY(bool toggleable READ toggleable WRITE setToggleable NOTIFY recordChanged)
  Q_PROPERTY(bool hasFields READ hasFields NOTIFY recordChanged)
 public:
  enum Role {
    KeyRole = Qt::UserRole + 1,
    KindRole,  // "text", "number", "date", "dateRange", "rating", "mood", "select", "multiSelect", "check"
    LabelRole,
    ValueTextRole,
    LevelRole,
    MoodWordRole,
    ItemsRole,  // [{text, done}]
    CheckCountRole,
    ShownRole,
    TappableRole,
    ChipRole,
  };

  explicit CardFieldModel(QObject* parent = nullptr);

  QVariant record() const { return _record; }
  void setRecord(const QVariant& record);
  bool toggleable() const { return _toggleable; }
  void setToggleable(bool on);
  bool hasFields() const { return _hasFields; }

  QHash<int, QByteArray> roleNames() const override;

  // A tap on the box of item `item` of row `row`: asks for the opposite of its done state.
  Q_INVOKABLE void toggle(int row, int item);
  // Rebuilds the texts (a change of language).
  Q_INVOKABLE void rebuild();

  static QString kindName(FieldKind kind);

 Q_SIGNALS:
  void recordChanged();
  void toggleRequested(const QString& key, int index, bool done);

 protected:
  QString keyOf(const FieldRowData& row) const override { return row.key; }
  QVariant roleData(const FieldRowData& row, int role) const override;

 private:
  QVariant _record;
  bool _toggleable = false;
  bool _hasFields = false;
};

}  // namespace quarn
