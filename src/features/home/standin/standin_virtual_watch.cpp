/*
 * Maintains the list of joined teams with the current one in front, and loads the members and
 * groups of the team being watched. The team list is filled from a saved snapshot first and then
 * from the server, both through _apply. Watching a team publishes its state in stages, and an
 * epoch number keeps answers for an earlier team out.
 */
#include "standin_virtual_watch.h"

#include "core/state/root_scope.h"
#include "features/team/team_api.h"

namespace quarn {

VirtualController::VirtualController(RootScope& scope) : _scope(scope) {}

QCoro::Task<void> VirtualController::fetch() {
  TeamApi& api = teamApiProvider(_scope);
  if (!_loadedFromServer) {
    const std::optional<QList<Team>> saved = co_await api.listTeamsSnapshot();
    // The flag is checked again because another fetch may have brought the server's list during
    // the await, and the older snapshot must not replace it.
    if (saved && !_loadedFromServer) _apply(*saved);
  }
  try {
    const QList<Team> teams = co_await api.listTeams();
    _loadedFromServer = true;
    _apply(teams);
  } catch (const std::exception&) {
  }
}

void VirtualController::_apply(const QList<Team>& teams) {
  QList<VirtualTeamInfoObject> list;
  for (const Team& t : teams) list.append({t.id, t.name, t.avatar});
  // The current team is kept if its id is still listed, but with the new name and avatar.
  // Otherwise the first team takes over, and an empty list leaves the former one in place.
  VirtualState next{list, state().currentVirtualObject};
  if (!list.isEmpty()) next.currentVirtualObject = list.first();
  if (const auto& cur = state().currentVirtualObject) {
    for (const auto& e : list) {
      if (e.id == cur->id) next.currentVirtualObject = e;
    }
  }
  setState(next);
  if (next.currentVirtualObject) select(next.currentVirtualObject->id);
}

void VirtualController::select(const QString& id) {
  QList<VirtualTeamInfoObject> list = state().virtualObjectList;
  for (int i = 0; i < list.size(); ++i) {
    if (list[i].id != id) continue;
    // Moves the chosen team to the front: choosing C in A, B, C gives C, A, B. An unknown id
    // changes nothing.
    const VirtualTeamInfoObject e = list.takeAt(i);
    list.prepend(e);
    setState({list, e});
    return;
  }
}

WatchController::WatchController(RootScope& scope) : _scope(scope) {}

QCoro::Task<void> WatchController::changeTeam(VirtualTeamInfoObject entry) {
  const int epoch = ++_epoch;
  WatchState next;
  next.virtualInfoObject = entry;
  next.isTeamType = true;
  setState(next);
  TeamApi& api = teamApiProvider(_scope);
  try {
    const QList<User> members = co_await api.getMembers(entry.id);
    if (epoch != _epoch) co_return;
    // The state is read anew after the await, so a user selected meanwhile is not lost.
    WatchState s = state();
    for (const User& u : members) s.memberList.append({u.id, u.displayName(), u.avatar});
    // Members are published before the groups are asked for, so they stay visible if that request
    // fails.
    setState(s);
    const QList<UserGroup> groups = co_await api.listUserGroups(entry.id);
    if (epoch != _epoch) co_return;
    s = state();
    s.groups = groups;
    setState(s);
  } catch (const std::exception&) {
  }
}

void WatchController::selectUser(const QString& userId) {
  WatchState s = state();
  s.selectedUserId = userId;
  setState(s);
}

VirtualController& virtualProvider(RootScope& scope) {
  return scope.provide<VirtualController>([&scope] { return new VirtualController(scope); });
}

WatchController& watchProvider(RootScope& scope) {
  return scope.provide<WatchController>([&scope] { return new WatchController(scope); });
}

}  // namespace quarn
