#pragma once

#include "shared/models/avatar_list_model.h"
#include "virtual_state.h"

namespace quarn {

// The joined spaces, keyed by space id: roles "spaceId", "name", "avatar".
class SpaceListModel final
    : public AvatarListModel<VirtualTeamInfoObject, &VirtualTeamInfoObject::id, &VirtualTeamInfoObject::name,
                             &VirtualTeamInfoObject::avatar> {
 public:
  explicit SpaceListModel(QObject* parent = nullptr) : AvatarListModel("spaceId", "name", parent) {}
};

}  // namespace quarn
