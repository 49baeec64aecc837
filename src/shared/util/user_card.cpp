/*
 * Picks whose details a card shows by matching ids, and recognises the official author by its
 * fixed id.
 */
#include "shared/util/user_card.h"

namespace quarn {

ResolvedCard resolveUserCard(const UserInfoState& signedIn, const std::optional<FileInfo>& avatar,
                             const QString& name, const QString& userId) {
  // An empty id is ruled out first, so it cannot match a signed-in user whose id is empty.
  if (!signedIn.user || userId.isEmpty() || userId != signedIn.user->id) return {avatar, name};
  const User& me = *signedIn.user;
  QString shown = me.nickname;
  if (shown.isEmpty()) shown = me.name;
  if (shown.isEmpty()) shown = name;
  return {me.avatar, shown};
}

bool isSystemUser(const QString& userId) {
  return userId == QLatin1String(kOfficialAuthorId);
}

}  // namespace quarn
