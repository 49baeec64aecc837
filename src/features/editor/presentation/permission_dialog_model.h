#pragma once

#include "compose_view_model.h"
#include "shared/models/keyed_list_model.h"

#include <QtQml/qqmlregistration.h>

namespace quarn {

// One offered visibility (`_Opt`): its value; title, subtitle and icon follow from it.
struct VisibilityOpt {
  int value = 0;
  bool operator==(const VisibilityOpt&) const = default;
};

class VisibilityOptModel final : public KeyedListModel<VisibilityOpt> {
  Q_OBJECT
 public:
  enum Role { ValueRole = Qt::UserRole + 1, TitleRole, SubtitleRole, IconRole, ChosenRole };
  using KeyedListModel::KeyedListModel;
  QHash<int, QByteArray> roleNames() const override;
  void setChosen(int value);
  void relabel() { refreshAll(); }

 protected:
  QString keyOf(const VisibilityOpt& o) const override { return QString::number(o.value); }
  QVariant roleData(const VisibilityOpt& o, int role) const override;

 private:
  int _chosen = -1;
};

// The "Who can see" sheet: the offered options and what a choice does.
class PermissionDialogModel : public ComposeViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QAbstractItemModel* options READ options CONSTANT)
 public:
  explicit PermissionDialogModel(QObject* parent = nullptr);
  explicit PermissionDialogModel(RootScope& scope, QObject* parent = nullptr);

  // The offered values in order; `team` is the loaded capabilities of the space, else none.
  static QList<int> offered(bool spaceView, bool hasSpaceId, const Team* team);

  QAbstractItemModel* options() const { return _options; }
  // Sets the draft's value and saves it for a published own record (not awaited).
  Q_INVOKABLE void choose(int value);

 protected:
  void refresh() override;

 private:
  VisibilityOptModel* _options;
};

}  // namespace quarn
