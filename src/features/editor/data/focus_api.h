#pragma once

#include "features/editor/domain/focus_present.h"
#include "features/editor/domain/space_matter.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace quarn {

class Clock;
class HttpClient;
class RootScope;

// Shared matters and focus sessions. Stateless; every failure is an ApiException.
class FocusApi {
 public:
  FocusApi(HttpClient& http, std::shared_ptr<Clock> clock);

  // The open matters of a space (closed ones and those without an id left out).
  QCoro::Task<QList<SpaceMatter>> spaceMatters(QString teamId);
  // Starts a focus-together matter; the new record's id ("" when the answer has none).
  QCoro::Task<QString> createFocusMatter(QString teamId, QString title);
  // The end of the session in local time; none when the answer carries no readable "until".
  QCoro::Task<std::optional<QDateTime>> enter(QString matterId, int minutes, QString name);
  QCoro::Task<> leave(QString matterId);
  QCoro::Task<QList<FocusPresent>> present(QString matterId);
  QCoro::Task<> closeMatter(SpaceMatter matter);
  QCoro::Task<> join(SpaceMatter matter);
  QCoro::Task<bool> joined(QString matterId);
  QCoro::Task<QStringList> participants(QString matterId);
  // The records logged to a matter, unread.
  QCoro::Task<Json> matterRecords(QString matterId);

  static QList<SpaceMatter> parseSpaceMatters(const Json& answer);
  static QList<FocusPresent> parsePresent(const Json& answer, const QDateTime& now);
  static QStringList parseParticipants(const Json& answer);

 private:
  HttpClient& _http;
  std::shared_ptr<Clock> _clock;
};

FocusApi& focusApiProvider(RootScope& scope);

}  // namespace quarn
