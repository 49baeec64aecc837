#include "pending_comment_jump_controller.h"

#include "core/state/qml_scope.h"
#include "core/state/root_scope.h"

namespace quarn {

PendingCommentJumpController* PendingCommentJumpController::create(QQmlEngine* engine, QJSEngine*) {
  return qmlFromScope(engine, pendingCommentJumpProvider);
}

PendingCommentJumpController& pendingCommentJumpProvider(RootScope& scope) {
  return scope.provide<PendingCommentJumpController>([] { return new PendingCommentJumpController; });
}

}  // namespace quarn
