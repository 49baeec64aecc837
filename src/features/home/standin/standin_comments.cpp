/*
 * Gives access to the comment and partner holders through the scope, each with a factory for
 * creating it, and keeps the id of the record whose comments are opened.
 */
#include "standin_comments.h"

#include "core/state/root_scope.h"

namespace quarn {

QCoro::Task<void> CommentController::setMemo(ContentInfo record, QHash<QString, UserDto> members) {
  (void)members;
  // Nothing is awaited, so memoId is already set when the call returns.
  memoId = record.id;
  co_return;
}

CommentController& commentControllerProvider(RootScope& scope) {
  return scope.provide<CommentController>([] { return new CommentController; });
}
CommentSeenController& commentSeenProvider(RootScope& scope) {
  return scope.provide<CommentSeenController>([] { return new CommentSeenController; });
}
PartnerPulseController& partnerPulseProvider(RootScope& scope) {
  return scope.provide<PartnerPulseController>([] { return new PartnerPulseController; });
}

}  // namespace quarn
