#pragma once

#include "shared/models/file_info.h"
#include "shared/models/user_info_state.h"

#include <QString>

#include <optional>

namespace quarn {

// The service's own author of official records.
inline constexpr const char* kOfficialAuthorId = "0a000000-0000-4000-8000-0000000000ff";

// The avatar and name to show for a user.
struct ResolvedCard {
  std::optional<FileInfo> avatar;
  QString name;
  bool operator==(const ResolvedCard&) const = default;
};

// The signed-in user is shown with their current nickname (else name, else the given name) and
// avatar; anybody else with the given avatar and name. Views re-run it when the signed-in user
// changes (UserInfoController::stateChanged).
ResolvedCard resolveUserCard(const UserInfoState& signedIn, const std::optional<FileInfo>& avatar,
                             const QString& name, const QString& userId);

bool isSystemUser(const QString& userId);

}  // namespace quarn
