/*
 * Sends comment posts and deletions to the content service and then has the comment controller
 * follow, with a reload after a post and a local removal after a deletion. The service call comes
 * first in both, so a refused request leaves the shown comments untouched. Both methods are
 * coroutines that can outlive the controller, so each takes a guarded pointer before its first
 * wait and checks it before using a member again.
 */
#include "features/comment/interaction_info_controller.h"

#include "core/state/root_scope.h"
#include "features/comment/comment_controller.h"
#include "features/editor/data/content_api.h"
#include "shared/util/json_reader.h"

#include <QLoggingCategory>
#include <QPointer>

namespace quarn {

namespace {

Q_LOGGING_CATEGORY(lcInteraction, "interaction")

std::optional<QString> isoUtcOrNone(const std::optional<QDateTime>& time) {
  // An unset and an invalid time both become none, and ContentApi::deleteComment then leaves the
  // parameter out.
  if (!time || !time->isValid()) return std::nullopt;
  return jsonread::toIsoUtc(*time);
}

}  // namespace

InteractionInfoController::InteractionInfoController(std::function<ContentApi&()> api,
                                                     CommentController& comments, QObject* parent)
    : Holder({}, parent), _api(std::move(api)), _comments(comments) {}

QCoro::Task<bool> InteractionInfoController::commentSent(CommentSendArgs a) {
  QPointer<InteractionInfoController> self(this);
  try {
    // The reply comment goes before the reply user here; both are optional strings, so a swapped
    // pair would still compile.
    co_await _api().createComment(a.text, a.contentId, a.replyCommentId, a.replyUserId, a.rootCommentId);
  } catch (const std::exception& e) {
    qCWarning(lcInteraction).noquote() << "[interaction] 发表评论失败: " + QString::fromUtf8(e.what());
    co_return false;
  }
  // Without the controller _comments is out of reach, but the comment is posted, so the result
  // stays true.
  if (!self) co_return true;
  // The comment is posted; bringing the list up to date swallows its own failures.
  if (a.rootCommentId && !a.rootCommentId->isEmpty())
    co_await _comments.syncRepliesToTail(*a.rootCommentId);
  else
    co_await _comments.silentRefresh();
  co_return true;
}

QCoro::Task<> InteractionInfoController::commentDeleted(CommentDeleteArgs a) {
  QPointer<InteractionInfoController> self(this);
  try {
    co_await _api().deleteComment(isoUtcOrNone(a.commentCreatedTime), isoUtcOrNone(a.contentCreatedTime),
                                  a.contentId, a.commentId, a.teamId, a.toCommentId);
  } catch (const std::exception& e) {
    qCWarning(lcInteraction).noquote() << "[interaction] 删除评论失败: " + QString::fromUtf8(e.what());
    co_return;
  }
  if (self) _comments.removeLocal(a.commentId);
}

InteractionInfoController& interactionInfoProvider(RootScope& scope) {
  return scope.provide<InteractionInfoController>([&] {
    RootScope* s = &scope;
    // The API is looked up at each call through the scope pointer, so the scope has to outlive the
    // controller.
    return new InteractionInfoController([s]() -> ContentApi& { return contentApiProvider(*s); },
                                         commentProvider(scope));
  });
}

}  // namespace quarn
