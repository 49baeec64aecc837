#pragma once

// Stand-in for the joined-spaces and watched-space holders until they land: the notices sheet's
// jump reaches them through these calls, which the root wires to VirtualState,
// VirtualController.select, WatchController.changeTeam, WatchController.selectUser and
// selectedGroupProvider. Unwired, no space is known.
#include <QString>

#include <functional>

namespace quarn {

class RootScope;

struct PartnerJumpStandin {
  std::function<bool(const QString& teamId)> hasSpace = [](const QString&) { return false; };
  std::function<void(const QString& teamId)> selectSpace = [](const QString&) {};
  std::function<void(const QString& teamId)> changeTeam = [](const QString&) {};
  std::function<void()> clearGroup = [] {};
  std::function<void(const QString& userId)> selectUser = [](const QString&) {};
};

PartnerJumpStandin& partnerJumpStandinProvider(RootScope& scope);

}  // namespace quarn
