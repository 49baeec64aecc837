#pragma once

#include "shared/models/file_info.h"
#include "team.h"

#include <QList>
#include <QString>

#include <optional>

namespace quarn {

// One joined space as listed.
struct VirtualTeamInfoObject {
  QString id;
  QString name;
  FileInfo avatar;

  static VirtualTeamInfoObject fromTeam(const Team& team) { return {team.id, team.name, team.avatar}; }
  bool operator==(const VirtualTeamInfoObject&) const = default;
};

// The joined spaces in display order, the current one first.
struct VirtualState {
  QList<VirtualTeamInfoObject> virtualObjectList;
  std::optional<VirtualTeamInfoObject> currentVirtualObject;

  // Replaces the list; an absent current entry keeps the current one.
  VirtualState copyWith(std::optional<VirtualTeamInfoObject> current,
                        QList<VirtualTeamInfoObject> list) const {
    return VirtualState{std::move(list), current ? std::move(current) : currentVirtualObject};
  }
  bool operator==(const VirtualState&) const = default;
};

}  // namespace quarn
