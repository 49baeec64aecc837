/*
 * Turns the watched space's groups and the selected group into chip rows, and decides whether the
 * bar is visible. _bind subscribes to the space, the selection and the language; _followSpace also
 * moves the team capability subscription to the current space. All of them end in _rebuild, which
 * recomputes everything from provider state, so tap only sets the selection and leaves the rows to
 * the watcher.
 */
#include "group_chips_model.h"

#include "core/state/root_scope.h"
#include "features/editor/presentation/selected_group_controller.h"
#include "features/team/team_capability.h"
#include "features/team/virtual_controller.h"
#include "features/team/watch_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_bridge.h"

namespace quarn {

GroupChipsModel::GroupChipsModel(QObject* parent) : KeyedListModel<GroupChipRow>(parent) {}

GroupChipsModel::GroupChipsModel(RootScope& scope, QObject* parent) : KeyedListModel<GroupChipRow>(parent) {
  _bind(scope);
}

void GroupChipsModel::componentComplete() {
  if (RootScope* scope = RootScope::of(qmlEngine(this))) _bind(*scope);
}

void GroupChipsModel::_bind(RootScope& scope) {
  // Binds once: the scope constructor and componentComplete both lead here, and a second pass
  // would double the subscriptions.
  if (_scope) return;
  _scope = &scope;
  watchProvider(scope).watch(this, [this](const WatchState&) { _followSpace(); });
  selectedGroupProvider(scope).watch(this, [this](const auto&) { _rebuild(); });
  connect(L10nBridge::instance(), &L10nBridge::changed, this, [this] { _rebuild(); });
  _followSpace();
}

void GroupChipsModel::_followSpace() {
  const WatchState& w = watchProvider(*_scope).state();
  const QString id = w.virtualInfoObject ? w.virtualInfoObject->id : QString();
  // A connection that is not live also enters, which covers the first call. For an unchanged space
  // the existing subscription stays.
  if (id != _spaceId || !_capability) {
    _spaceId = id;
    // Without this, the previous space's capability would go on triggering rebuilds.
    disconnect(_capability);
    _capability = {};
    if (!id.isEmpty())
      _capability = teamCapabilityProvider(*_scope).of(id).watch(this, [this](const auto&) { _rebuild(); });
  }
  _rebuild();
}

void GroupChipsModel::_rebuild() {
  const WatchState& w = watchProvider(*_scope).state();
  const std::optional<QString> chosen = selectedGroupProvider(*_scope).state();
  bool matters = false;
  if (!_spaceId.isEmpty()) {
    const auto& cap = teamCapabilityProvider(*_scope).of(_spaceId).state();
    matters = cap.team && cap.team->topicEnabled;
  }
  QList<GroupChipRow> next;
  if (!w.groups.isEmpty()) {
    // "All" is selected only when no group is chosen; a chosen id absent from the groups leaves
    // every chip unselected.
    next.append({QString(), tr2("All", "全部"), !chosen.has_value(), true});
    for (const UserGroup& g : w.groups) {
      // An empty id would collide with the key of the "All" row.
      if (g.id.isEmpty()) continue;
      next.append({g.id, g.name.isEmpty() ? tr2("Group", "分组") : g.name, chosen == g.id, false});
    }
  }
  sync(next);
  const bool bar = !w.groups.isEmpty() || matters;
  // Both properties share one signal, emitted only when either value differs.
  if (bar != _barVisible || matters != _mattersOn) {
    _barVisible = bar;
    _mattersOn = matters;
    Q_EMIT barChanged();
  }
}

QVariant GroupChipsModel::roleData(const GroupChipRow& r, int role) const {
  switch (role) {
    case GroupIdRole:
      return r.key;
    case LabelRole:
      return r.label;
    case SelectedRole:
      return r.selected;
    default:
      return {};
  }
}

QHash<int, QByteArray> GroupChipsModel::roleNames() const {
  return {{GroupIdRole, "groupId"}, {LabelRole, "label"}, {SelectedRole, "selected"}};
}

void GroupChipsModel::tap(int row) {
  if (!_scope || row < 0 || row >= items().size()) return;
  if (items()[row].all)
    selectedGroupProvider(*_scope).set(std::nullopt);
  else
    selectedGroupProvider(*_scope).set(items()[row].key);
}

}  // namespace quarn
