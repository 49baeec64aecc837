#pragma once

#include "core/state/holder.h"

#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace quarn {

class CommentController;
class ContentApi;
class RootScope;

struct InteractionInfoState {
  bool operator==(const InteractionInfoState&) const = default;
};

// What posting a comment takes; the three reply fields only in reply mode.
struct CommentSendArgs {
  QString text;
  QString contentId;
  std::optional<QString> replyUserId;
  std::optional<QString> rootCommentId;  // the thread
  std::optional<QString> replyCommentId;
};

// What deleting a comment takes; a time is sent only when known.
struct CommentDeleteArgs {
  std::optional<QDateTime> commentCreatedTime;
  QString commentId;
  std::optional<QDateTime> contentCreatedTime;
  QString contentId;
  QString teamId;
  std::optional<QString> toCommentId;
};

// Posts and deletes comments, then brings the comment screen's state up to date.
class InteractionInfoController : public Holder<InteractionInfoState> {
  Q_OBJECT
 public:
  InteractionInfoController(std::function<ContentApi&()> api, CommentController& comments,
                            QObject* parent = nullptr);

  // True once the service accepted the comment, also when the follow-up read fails: a false
  // would keep the text for a retry that posts it twice.
  QCoro::Task<bool> commentSent(CommentSendArgs args);
  // Deletes on the service, then locally; a failure is only logged.
  QCoro::Task<> commentDeleted(CommentDeleteArgs args);

 private:
  std::function<ContentApi&()> _api;
  CommentController& _comments;
};

InteractionInfoController& interactionInfoProvider(RootScope& scope);

}  // namespace quarn
