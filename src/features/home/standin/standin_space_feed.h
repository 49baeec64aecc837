/*
 * Declares the state values and controllers behind the home feed, the user's own records, today's
 * content and the members' glow. Each controller derives from Holder and replaces its state as a
 * whole through setState. The defaulted comparisons make two states equal only when all their
 * fields match.
 */
#pragma once

// Stand-in for the space feed, own wall, today's records and activity glow holders until they
// land; only the names the home screen uses.
#include "core/state/holder.h"
#include "features/editor/domain/content_info.h"

#include <QDateTime>
#include <QHash>
#include <QList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quarn {

class RootScope;

struct SpaceFeedState {
  QList<ContentInfo> items;
  bool loading = false;
  QString teamId;
  // No value means no group was named; it is passed to the API as it is and compared as part of
  // the feed's identity.
  std::optional<QString> groupId;
  bool operator==(const SpaceFeedState&) const = default;
  static bool isToday(const ContentInfo& c, const QDateTime& now);
};

class SpaceFeedController : public Holder<SpaceFeedState> {
  Q_OBJECT
 public:
  // The scope is kept by reference, so it must outlive the controller.
  explicit SpaceFeedController(RootScope& scope) : _scope(scope) {}
  QCoro::Task<void> load(QString teamId, std::optional<QString> groupId, bool force = false);

 private:
  RootScope& _scope;
};

struct MyRecordsState {
  QList<ContentInfo> records;
  bool loading = false;
  // Set once a request has ended, whether it succeeded or failed.
  bool loaded = false;
  bool operator==(const MyRecordsState&) const = default;
};

class MyRecordsController : public Holder<MyRecordsState> {
  Q_OBJECT
 public:
  explicit MyRecordsController(RootScope& scope) : _scope(scope) {}
  QCoro::Task<void> load(bool force = false);
  QCoro::Task<void> refresh() { return load(true); }

 private:
  RootScope& _scope;
};

struct TodayState {
  QList<ContentInfo> todayList;
  // After a fetch this is the id of the first entry in todayList.
  QString selectedId;
  bool operator==(const TodayState&) const = default;
};

class TodayController : public Holder<TodayState> {
  Q_OBJECT
 public:
  explicit TodayController(RootScope& scope) : _scope(scope) {}
  QCoro::Task<void> fetch();

 private:
  RootScope& _scope;
};

// Member id → the time until which the member glows.
class ActivityPulseController : public Holder<QHash<QString, QDateTime>> {
  Q_OBJECT
 public:
  using Holder::Holder;
  // Replaces the whole map, so members absent from the new one lose their glow.
  void setGlows(QHash<QString, QDateTime> map) { setState(std::move(map)); }
};

SpaceFeedController& spaceFeedProvider(RootScope& scope);
MyRecordsController& myRecordsProvider(RootScope& scope);
TodayController& todayProvider(RootScope& scope);
ActivityPulseController& activityPulseProvider(RootScope& scope);

}  // namespace quarn
