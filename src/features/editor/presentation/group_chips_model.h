#pragma once

#include "shared/models/keyed_list_model.h"

#include <QMetaObject>
#include <QQmlEngine>
#include <QQmlParserStatus>

namespace quarn {

class RootScope;

struct GroupChipRow {
  QString key;
  QString label;
  bool selected = false;
  bool all = false;
  bool operator==(const GroupChipRow&) const = default;
};

// The group chips above the space feed: "All", then one chip per group of the watched space,
// keyed by group id ("" for "All"); the bar shows when there are groups or matters are on.
class GroupChipsModel : public KeyedListModel<GroupChipRow>, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(bool barVisible READ barVisible NOTIFY barChanged)
  Q_PROPERTY(bool mattersOn READ mattersOn NOTIFY barChanged)
 public:
  enum Role { GroupIdRole = Qt::UserRole + 1, LabelRole, SelectedRole };

  explicit GroupChipsModel(QObject* parent = nullptr);
  explicit GroupChipsModel(RootScope& scope, QObject* parent = nullptr);

  void classBegin() override {}
  void componentComplete() override;

  QHash<int, QByteArray> roleNames() const override;

  bool barVisible() const { return _barVisible; }
  bool mattersOn() const { return _mattersOn; }
  // A tap on a chip: "All" selects no group, any other chip its group.
  Q_INVOKABLE void tap(int row);

 Q_SIGNALS:
  void barChanged();

 protected:
  QString keyOf(const GroupChipRow& row) const override { return row.key; }
  QVariant roleData(const GroupChipRow& row, int role) const override;

 private:
  void _bind(RootScope& scope);
  void _followSpace();
  void _rebuild();

  RootScope* _scope = nullptr;
  QString _spaceId;
  QMetaObject::Connection _capability;
  bool _barVisible = false;
  bool _mattersOn = false;
};

}  // namespace quarn
