/*
 * Holds what is being watched, the personal view or one space, and loads a space in steps.
 * changeTeam shows the space without content, then the saved groups, then the members, and last
 * starts _loadGroups, which replaces the groups and saves them for the next run. Each change of
 * space or view raises the generation, and the loaders compare it after waiting, so a slow answer
 * for a space already left does not reach the state.
 */
#include "watch_controller.h"

#include "core/state/qml_scope.h"
#include "core/state/root_scope.h"
#include "features/user/user_id_watch.h"
#include "team_api.h"
#include "team_capability.h"

#include <QLoggingCategory>
#include <QPointer>

namespace quarn {

namespace {

Q_LOGGING_CATEGORY(lcWatch, "watch")

}  // namespace

WatchController::WatchController(TeamApi& api, TeamCapabilities& capabilities, UserInfoController& user,
                                 QObject* parent)
    : Holder(WatchState{}, parent), _api(api), _capabilities(capabilities), _model(this) {
  watch(this, [this](const WatchState& next) { _model.sync(next.memberList); });
  // Another user starts in the personal view: no space, members or groups of the previous one.
  onUserIdChanged(user, this, [this] { selectPersonal(); });
}

WatchController* WatchController::create(QQmlEngine* engine, QJSEngine*) {
  return qmlFromScope(engine, watchProvider);
}

QCoro::Task<> WatchController::changeTeam(VirtualTeamInfoObject entry) {
  // Entering a space makes its capability flags due for a new fetch on the next use of its holder;
  // an empty id has nothing to mark.
  if (!entry.id.isEmpty()) _capabilities.invalidate(entry.id);
  const quint64 generation = ++_generation;
  // Built anew rather than with copyWith, so the selected member, members and groups of the space
  // before are cleared.
  WatchState fresh;
  fresh.virtualInfoObject = entry;
  fresh.isTeamType = true;
  fresh.loadingStatus = WatchStatus::loading;
  setState(std::move(fresh));

  QPointer<WatchController> self(this);
  // The groups the last run loaded show at once (the chips above the feed), until the service's.
  std::optional<TeamApi::SavedGroups> saved = co_await _api.groupsSnapshot(entry.id);
  if (!self || generation != _generation) co_return;
  if (saved && state().groups.isEmpty())
    setState(state().copyWith(
        {.groupMemberIds = std::move(saved->memberIds), .groups = std::move(saved->groups)}));
  try {
    const QList<User> users = co_await _api.getMembers(entry.id);
    if (!self || generation != _generation) co_return;
    QList<UserDto> members;
    for (const User& user : users) members.append(UserDto{user.id, user.displayName(), user.avatar});
    setState(state().copyWith({.loadingStatus = WatchStatus::loaded, .memberList = std::move(members)}));
  } catch (const std::exception&) {
    if (!self || generation != _generation) co_return;
    // A failure ends the loading status with the member list still empty. The groups are not
    // requested then, and saved ones stay visible.
    setState(state().copyWith({.loadingStatus = WatchStatus::loaded}));
    co_return;
  }
  _loadGroups(entry.id, generation);
}

QCoro::Task<> WatchController::_loadGroups(QString teamId, quint64 generation) {
  QPointer<WatchController> self(this);
  QList<UserGroup> groups;
  try {
    groups = co_await _api.listUserGroups(teamId);
  } catch (const std::exception& e) {
    qCWarning(lcWatch).noquote() << "[watch] 加载空间分组失败: " + QString::fromUtf8(e.what());
    // Groups shown from the snapshot remain when the list cannot be fetched.
    co_return;
  }
  QMap<QString, QSet<QString>> memberIds;
  for (const UserGroup& group : groups) {
    // Checked on each round before _api is used again, so leaving the space, or the end of the
    // controller, stops the remaining requests.
    if (!self || generation != _generation) co_return;
    QSet<QString> ids;
    try {
      const QStringList list = co_await _api.listUserGroupMemberIds(group.id);
      ids = QSet<QString>(list.begin(), list.end());
    } catch (const std::exception&) {
      // This group stays empty; the others go on.
    }
    memberIds.insert(group.id, ids);
  }
  if (!self || generation != _generation) co_return;
  // Saving comes first because the next statement moves both containers away.
  _api.saveGroupsSnapshot(teamId, groups, memberIds);
  setState(state().copyWith({.groupMemberIds = std::move(memberIds), .groups = std::move(groups)}));
}

void WatchController::selectUser(const QString& userId) {
  // An empty id still counts as a given value in copyWith, so it clears the selection instead of
  // keeping the old one.
  setState(state().copyWith({.selectedUserId = userId}));
}

void WatchController::selectPersonal() {
  // Without this, a load still running for the space just left could fill the personal view.
  ++_generation;
  setState(WatchState{});
}

QStringList WatchController::groupMemberIds(const QString& groupId) const {
  const QSet<QString> ids = state().groupMemberIds.value(groupId);
  QStringList list(ids.begin(), ids.end());
  // A QSet has no fixed order; sorting gives callers a stable list. An unknown group gives an
  // empty one.
  list.sort();
  return list;
}

QVariantList WatchController::groups() const {
  QVariantList list;
  for (const UserGroup& group : state().groups)
    list.append(QVariantMap{{QStringLiteral("id"), group.id}, {QStringLiteral("name"), group.name}});
  return list;
}

WatchController& watchProvider(RootScope& scope) {
  return scope.provide<WatchController>([&] {
    return new WatchController(teamApiProvider(scope), teamCapabilityProvider(scope),
                               userInfoProvider(scope));
  });
}

}  // namespace quarn
