#pragma once

#include "shared/models/file_info.h"
#include "user_group.h"
#include "virtual_state.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

namespace quarn {

// One member of the watched space as shown.
struct UserDto {
  QString id;
  QString displayName;
  FileInfo avatar;

  bool operator==(const UserDto&) const = default;
};

enum class WatchStatus { initial, loading, loaded };

// The parts of a WatchState that copyWith may replace; an absent member keeps the value.
struct WatchChanges {
  std::optional<QMap<QString, QSet<QString>>> groupMemberIds;
  std::optional<QList<UserGroup>> groups;
  std::optional<WatchStatus> loadingStatus;
  std::optional<QList<UserDto>> memberList;
  std::optional<QString> selectedUserId;
};

// What the main screen watches: the personal view, or one space with its members and groups.
struct WatchState {
  std::optional<VirtualTeamInfoObject> virtualInfoObject;
  QString selectedUserId;
  QList<UserDto> memberList;
  WatchStatus loadingStatus = WatchStatus::initial;
  bool isTeamType = false;
  QList<UserGroup> groups;
  QMap<QString, QSet<QString>> groupMemberIds;

  // The space and the view are always kept: a change of either builds a new state.
  WatchState copyWith(WatchChanges c) const {
    WatchState next = *this;
    if (c.groupMemberIds) next.groupMemberIds = std::move(*c.groupMemberIds);
    if (c.groups) next.groups = std::move(*c.groups);
    if (c.loadingStatus) next.loadingStatus = *c.loadingStatus;
    if (c.memberList) next.memberList = std::move(*c.memberList);
    if (c.selectedUserId) next.selectedUserId = std::move(*c.selectedUserId);
    return next;
  }
  bool operator==(const WatchState&) const = default;
};

}  // namespace quarn
