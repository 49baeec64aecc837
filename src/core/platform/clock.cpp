/*
 * Supplies wall time, a monotonic reading and Qt timers behind the clock interface; sleep works on
 * any clock because it waits on a timer from createTimer.
 */
#include "core/platform/clock.h"

#include <QElapsedTimer>
#include <QTimer>

#include <qcoro/qcorosignal.h>

namespace quarn {

namespace {

class QtClockTimer final : public ClockTimer {
 public:
  QtClockTimer() {
    // Qt's default coarse timers may be off by 5 percent.
    _timer.setTimerType(Qt::PreciseTimer);
    connect(&_timer, &QTimer::timeout, this, &ClockTimer::timeout);
  }
  void start(std::chrono::milliseconds interval, bool singleShot) override {
    _timer.setSingleShot(singleShot);
    _timer.start(interval);
  }
  void stop() override { _timer.stop(); }
  bool isActive() const override { return _timer.isActive(); }

 private:
  QTimer _timer;
};

// Started on first use and shared by all SystemClock objects; each subtracts its own start, so its
// reading begins near 0.
QElapsedTimer& monotonic() {
  static QElapsedTimer t = [] {
    QElapsedTimer e;
    e.start();
    return e;
  }();
  return t;
}

}  // namespace

QCoro::Task<void> Clock::sleep(std::chrono::milliseconds delay) {
  // Owned by the coroutine, so the timer lives through the wait.
  std::unique_ptr<ClockTimer> timer = createTimer();
  timer->start(delay, true);
  co_await qCoro(timer.get(), &ClockTimer::timeout);
}

SystemClock::SystemClock() : _startNs(monotonic().nsecsElapsed()) {}

QDateTime SystemClock::now() const {
  return QDateTime::currentDateTimeUtc();
}

qint64 SystemClock::elapsedMs() const {
  return (monotonic().nsecsElapsed() - _startNs) / 1000000;
}

std::unique_ptr<ClockTimer> SystemClock::createTimer() {
  return std::make_unique<QtClockTimer>();
}

}  // namespace quarn
