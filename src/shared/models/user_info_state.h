#pragma once

#include "shared/models/user.h"

#include <optional>

namespace quarn {

// The signed-in user, or none before the first fetch and after sign-out.
struct UserInfoState {
  std::optional<User> user;

  UserInfoState copyWith(std::optional<User> next) const { return UserInfoState{std::move(next)}; }
  bool operator==(const UserInfoState&) const = default;
};

}  // namespace quarn
