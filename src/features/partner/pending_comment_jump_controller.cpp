/*
 * Holds one record id together with the space watched when it was set, and clears it when the user
 * or that space changes. Callers switch the space first and set the request after, or the switch
 * itself would drop it.
 */
#include "pending_comment_jump_controller.h"

#include "core/state/qml_scope.h"
#include "core/state/root_scope.h"
#include "features/team/watch_controller.h"
#include "features/user/user_id_watch.h"

namespace quarn {

namespace {

// Empty outside a team space, so moving to a view that is not a team's also counts as leaving.
QString watchedSpace(const WatchState& w) {
  return w.isTeamType && w.virtualInfoObject ? w.virtualInfoObject->id : QString();
}

}  // namespace

PendingCommentJumpController::PendingCommentJumpController(UserInfoController& user, WatchController& watch,
                                                           QObject* parent)
    : Holder(std::nullopt, parent), _watch(watch) {
  onUserIdChanged(user, this, [this] { clear(); });
  watch.watch(this, watchedSpace, [this](const QString& space) {
    if (pending() && space != _spaceId) clear();
  });
}

void PendingCommentJumpController::set(const QString& recordId) {
  // Stored before the state changes, so listeners already read the matching spaceId().
  _spaceId = watchedSpace(_watch.state());
  setState(recordId);
}

PendingCommentJumpController* PendingCommentJumpController::create(QQmlEngine* engine, QJSEngine*) {
  return qmlFromScope(engine, pendingCommentJumpProvider);
}

PendingCommentJumpController& pendingCommentJumpProvider(RootScope& scope) {
  return scope.provide<PendingCommentJumpController>(
      [&] { return new PendingCommentJumpController(userInfoProvider(scope), watchProvider(scope)); });
}

}  // namespace quarn
