#pragma once

#include "core/platform/clock.h"

#include <QList>
#include <QPointer>

namespace quarn::test {

// A clock whose time moves only through advance(); its timers fire in time order as it passes.
class ManualClock final : public quarn::Clock {
 public:
  explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 12, 16), QTime(9, 0), Qt::UTC));
  ~ManualClock() override;

  QDateTime now() const override { return _now; }
  qint64 elapsedMs() const override { return _elapsed; }
  std::unique_ptr<ClockTimer> createTimer() override;

  // Moves time forward, firing every timer that falls due (and letting the event loop run
  // between firings so resumed coroutines can schedule their next waits).
  void advance(std::chrono::milliseconds by);
  void setNow(const QDateTime& t) { _now = t.toUTC(); }
  int activeTimers() const;

 private:
  friend class ManualTimer;
  struct Entry;
  QDateTime _now;
  qint64 _elapsed = 0;
  QList<class ManualTimer*> _timers;
};

}  // namespace quarn::test
