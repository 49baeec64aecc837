#pragma once

#include "user_info_controller.h"

#include <functional>

namespace quarn {

// Calls `fn` whenever the signed-in user's id changes, also to or from no user. Holders whose
// state belongs to one user use it to forget that state and drop answers still on their way.
inline QMetaObject::Connection onUserIdChanged(UserInfoController& user, const QObject* context,
                                               std::function<void()> fn) {
  return user.listen(context, [fn = std::move(fn)](const UserInfoState& prev, const UserInfoState& next) {
    const QString before = prev.user ? prev.user->id : QString();
    const QString after = next.user ? next.user->id : QString();
    if (before != after) fn();
  });
}

}  // namespace quarn
