#pragma once

// Stand-in for the comment holders and the partner updates until they land; only the names
// the main page and the WebSocket listener use.
#include "features/editor/domain/content_info.h"
#include "features/team/watch_state.h"

#include <QHash>
#include <QObject>

#include <qcoro/qcorotask.h>

namespace quarn {

class RootScope;

class CommentController : public QObject {
  Q_OBJECT
 public:
  QCoro::Task<void> setMemo(ContentInfo record, QHash<QString, UserDto> members);
  QString memoId;
};

class CommentSeenController : public QObject {
  Q_OBJECT
 public:
  void markSeen(const QString& contentId, int commentCount) { seen[contentId] = commentCount; }
  QHash<QString, int> seen;
};

// Drops every notice until the partner updates land.
class PartnerPulseController : public QObject {
  Q_OBJECT
 public:
  void onInteraction(const Json& message) {
    ++received;
    last = message;
  }
  int received = 0;
  Json last;
};

CommentController& commentControllerProvider(RootScope& scope);
CommentSeenController& commentSeenProvider(RootScope& scope);
PartnerPulseController& partnerPulseProvider(RootScope& scope);

}  // namespace quarn
