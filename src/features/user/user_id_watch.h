#pragma once

#include "user_info_controller.h"

#include <functional>

namespace quarn {

// Calls `fn` whenever the signed-in user changes: a known id that goes away or becomes another,
// and a sign-out while the id was still unknown. The id becoming known ("" to the signed-in id,
// the first "/user/me" answer) is the same user: what was asked for under their token meanwhile
// stays theirs. Holders whose state belongs to one user use it to forget that state and drop
// answers still on their way.
inline void onUserIdChanged(UserInfoController& user, const QObject* context, std::function<void()> fn) {
  QObject::connect(&user, &UserInfoController::unknownUserReset, context, [fn] { fn(); });
  user.listen(context, [fn](const UserInfoState& prev, const UserInfoState& next) {
    const QString before = prev.user ? prev.user->id : QString();
    const QString after = next.user ? next.user->id : QString();
    if (!before.isEmpty() && before != after) fn();
  });
}

}  // namespace quarn
