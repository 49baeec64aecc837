/*
 * Describes the joined teams and the watched team as two separate holders. VirtualController owns
 * the ordered team list and its current entry, while WatchController owns the members, groups and
 * selected user of one team. Neither calls the other here, so a caller that switches teams has to
 * drive both.
 */
#pragma once

// Stand-in for the joined spaces and the watched space until their holders land; the home
// screen uses only the names below.
#include "core/state/holder.h"
#include "features/team/team.h"
#include "features/team/user_group.h"
#include "shared/models/file_info.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quarn {

class RootScope;

struct VirtualTeamInfoObject {
  QString id;
  QString name;
  FileInfo avatar;
  bool operator==(const VirtualTeamInfoObject&) const = default;
};

struct VirtualState {
  QList<VirtualTeamInfoObject> virtualObjectList;
  // Has no value until a non-empty list has been applied.
  std::optional<VirtualTeamInfoObject> currentVirtualObject;
  bool operator==(const VirtualState&) const = default;
};

class VirtualController : public Holder<VirtualState> {
  Q_OBJECT
 public:
  explicit VirtualController(RootScope& scope);
  QCoro::Task<void> fetch();
  void select(const QString& id);

 private:
  void _apply(const QList<Team>& teams);
  RootScope& _scope;
  // Once true, later fetches skip the saved snapshot; it is not reset.
  bool _loadedFromServer = false;
};

struct UserDto {
  QString id;
  QString displayName;
  FileInfo avatar;
  bool operator==(const UserDto&) const = default;
};

struct WatchState {
  std::optional<VirtualTeamInfoObject> virtualInfoObject;
  QString selectedUserId;
  QList<UserDto> memberList;
  // Set by changeTeam; the default state stands for the personal view.
  bool isTeamType = false;
  QList<UserGroup> groups;
  bool operator==(const WatchState&) const = default;
};

class WatchController : public Holder<WatchState> {
  Q_OBJECT
 public:
  explicit WatchController(RootScope& scope);
  QCoro::Task<void> changeTeam(VirtualTeamInfoObject entry);
  void selectUser(const QString& userId);
  void selectPersonal() { setState(WatchState{}); }

 private:
  RootScope& _scope;
  // Raised by each changeTeam, whose coroutine compares its own copy after each await.
  int _epoch = 0;
};

VirtualController& virtualProvider(RootScope& scope);
WatchController& watchProvider(RootScope& scope);

}  // namespace quarn
