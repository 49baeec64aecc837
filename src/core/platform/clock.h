#pragma once

#include <QDateTime>
#include <QObject>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>

namespace quarn {

// A timer driven by a Clock: the real clock wraps QTimer, the test clock fires on advance().
class ClockTimer : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  virtual void start(std::chrono::milliseconds interval, bool singleShot) = 0;
  virtual void stop() = 0;
  virtual bool isActive() const = 0;

 Q_SIGNALS:
  void timeout();
};

// The one source of "now" and of timers; tests substitute a manual clock.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual QDateTime now() const = 0;  // UTC
  qint64 nowMs() const { return now().toMSecsSinceEpoch(); }
  // A monotonic reading in milliseconds for measuring durations.
  virtual qint64 elapsedMs() const = 0;
  virtual std::unique_ptr<ClockTimer> createTimer() = 0;

  // Resumes after `delay` of this clock's time.
  QCoro::Task<void> sleep(std::chrono::milliseconds delay);
};

class SystemClock final : public Clock {
 public:
  SystemClock();
  QDateTime now() const override;
  qint64 elapsedMs() const override;
  std::unique_ptr<ClockTimer> createTimer() override;

 private:
  qint64 _startNs;
};

}  // namespace quarn
