#pragma once

#include "shared/models/avatar_list_model.h"
#include "watch_state.h"

namespace quarn {

// The watched space's members, keyed by user id: roles "userId", "displayName", "avatar".
class MemberListModel final
    : public AvatarListModel<UserDto, &UserDto::id, &UserDto::displayName, &UserDto::avatar> {
 public:
  explicit MemberListModel(QObject* parent = nullptr) : AvatarListModel("userId", "displayName", parent) {}
};

}  // namespace quarn
