#include "features/partner/pending_comment_jump_controller.h"

#include "core/state/root_scope.h"

namespace quarn {

PendingCommentJumpController& pendingCommentJumpProvider(RootScope& scope) {
  return scope.provide<PendingCommentJumpController>([] { return new PendingCommentJumpController; });
}

}  // namespace quarn
