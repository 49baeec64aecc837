/*
 * Keeps the joined spaces with the current one in front and passes the list to the model through a
 * watcher. fetch shows the saved list, then _refresh replaces it with the service's; both go
 * through _apply, which decides what stays current. The generation ties each answer to the user it
 * was asked for.
 */
#include "virtual_controller.h"

#include "core/state/qml_scope.h"
#include "core/state/root_scope.h"
#include "features/user/user_id_watch.h"
#include "team_api.h"

#include <QLoggingCategory>
#include <QPointer>

namespace quarn {

namespace {

Q_LOGGING_CATEGORY(lcVirtual, "virtual")

// `entry` first, then every entry with another id in its order.
QList<VirtualTeamInfoObject> withFirst(const VirtualTeamInfoObject& entry,
                                       const QList<VirtualTeamInfoObject>& list) {
  QList<VirtualTeamInfoObject> ordered{entry};
  for (const VirtualTeamInfoObject& other : list)
    if (other.id != entry.id) ordered.append(other);
  return ordered;
}

}  // namespace

VirtualController::VirtualController(TeamApi& api, UserInfoController& user, QObject* parent)
    : Holder(VirtualState{}, parent), _api(api), _model(this) {
  watch(this, [this](const VirtualState& next) { _model.sync(next.virtualObjectList); });
  // Another user starts with no spaces (their own saved list, then the service's): the previous
  // user's list and current space never show for them, and answers asked for before are dropped.
  onUserIdChanged(user, this, [this] {
    ++_generation;
    _loadedFromServer = false;
    setState(VirtualState{});
  });
}

VirtualController* VirtualController::create(QQmlEngine* engine, QJSEngine*) {
  return qmlFromScope(engine, virtualProvider);
}

QVariant VirtualController::currentAvatar() const {
  return hasCurrent() ? QVariant::fromValue(state().currentVirtualObject->avatar) : QVariant();
}

QCoro::Task<> VirtualController::fetch() {
  QPointer<VirtualController> self(this);
  // Taken before the first wait, so an answer that arrives after a user change no longer matches.
  const quint64 generation = _generation;
  if (!_loadedFromServer) {
    const std::optional<QList<Team>> saved = co_await _api.listTeamsSnapshot();
    if (!self) co_return;
    // Another fetch may have brought the service's list during the read; the older saved list must
    // not replace it.
    if (saved && !_loadedFromServer && generation == _generation) _apply(*saved);
  }
  if (!state().virtualObjectList.isEmpty() && !_loadedFromServer) {
    // A list is already showing, so the caller goes on at once; the QCoro task keeps running
    // unawaited and logs its own failure.
    _refresh(generation);
    co_return;
  }
  co_await _refresh(generation);
}

QCoro::Task<> VirtualController::_refresh(quint64 generation) {
  QPointer<VirtualController> self(this);
  try {
    const QList<Team> teams = co_await _api.listTeams();
    if (!self || generation != _generation) co_return;
    // Set only on success, so after a failure the next fetch still reads the snapshot.
    _loadedFromServer = true;
    _apply(teams);
  } catch (const std::exception& e) {
    qCWarning(lcVirtual).noquote() << "[virtual] 拉取空间列表失败: " + QString::fromUtf8(e.what());
  }
}

void VirtualController::_apply(const QList<Team>& teams) {
  QList<VirtualTeamInfoObject> list;
  for (const Team& team : teams) list.append(VirtualTeamInfoObject::fromTeam(team));
  if (list.isEmpty()) {
    // No spaces left: nothing stays current either.
    setState(VirtualState{});
    return;
  }
  if (const auto& current = state().currentVirtualObject) {
    for (const VirtualTeamInfoObject& entry : list) {
      if (entry.id == current->id) {
        // The entry comes from the new list, so a changed name or avatar reaches the current
        // space. With b current, an answer of a, b, c is shown as b, a, c.
        setState(state().copyWith(entry, withFirst(entry, list)));
        return;
      }
    }
  }
  // Nothing was current, or the current space is gone from the list: the first entry takes over.
  setState(state().copyWith(list.first(), list));
}

void VirtualController::select(const QString& teamId) {
  for (const VirtualTeamInfoObject& entry : state().virtualObjectList) {
    if (entry.id == teamId) {
      setState(state().copyWith(entry, withFirst(entry, state().virtualObjectList)));
      // Leaving at once matters, since setState has just replaced the list this loop walks.
      return;
    }
  }
}

void VirtualController::refresh() {
  fetch();
}

VirtualController& virtualProvider(RootScope& scope) {
  return scope.provide<VirtualController>(
      [&] { return new VirtualController(teamApiProvider(scope), userInfoProvider(scope)); });
}

}  // namespace quarn
