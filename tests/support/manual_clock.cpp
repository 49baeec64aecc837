/*
 * Keeps a simulated time and a list of raw pointers to the timers made from it. A timer enters the
 * list on construction and leaves it on destruction, while the clock's destructor detaches the
 * survivors, so either side may go first. Timers set their due time from the clock's elapsed
 * counter, and advance() steps that counter from one due time to the next.
 */
#include "manual_clock.h"

#include <QCoreApplication>

#include <limits>

namespace quarn::test {

class ManualTimer final : public quarn::ClockTimer {
 public:
  explicit ManualTimer(ManualClock* clock) : _clock(clock) { _clock->_timers.append(this); }
  ~ManualTimer() override {
    if (_clock) _clock->_timers.removeAll(this);
  }
  void start(std::chrono::milliseconds interval, bool singleShot) override {
    _interval = interval.count();
    _singleShot = singleShot;
    _due = _clock->_elapsed + _interval;
    _active = true;
  }
  void stop() override { _active = false; }
  bool isActive() const override { return _active; }

  void detach() { _clock = nullptr; }
  qint64 due() const { return _due; }
  // The timer's state is settled before the signal goes out, so a slot that calls start() or
  // stop() has the last word.
  void fire() {
    if (_singleShot) {
      _active = false;
    } else {
      // An interval of 0 still moves on by 1 ms; otherwise advance() would find the timer due at
      // the same instant forever.
      _due += std::max<qint64>(_interval, 1);
    }
    Q_EMIT timeout();
  }

 private:
  ManualClock* _clock;
  qint64 _interval = 0;
  qint64 _due = 0;
  bool _singleShot = true;
  bool _active = false;
};

ManualClock::ManualClock(QDateTime start) : _now(start.toUTC()) {}

ManualClock::~ManualClock() {
  for (ManualTimer* t : std::as_const(_timers)) t->detach();
}

std::unique_ptr<ClockTimer> ManualClock::createTimer() {
  return std::make_unique<ManualTimer>(this);
}

int ManualClock::activeTimers() const {
  int n = 0;
  for (ManualTimer* t : _timers) n += t->isActive() ? 1 : 0;
  return n;
}

// With a 40 ms repeating timer started at 0, advance(100) fires it at 40 and 80, then moves the
// remaining 20 ms.
void ManualClock::advance(std::chrono::milliseconds by) {
  const qint64 target = _elapsed + by.count();
  // Timers that pending events start here still count from the old time.
  QCoreApplication::processEvents();
  for (;;) {
    ManualTimer* next = nullptr;
    for (ManualTimer* t : std::as_const(_timers)) {
      // The strict comparison lets the timer created first win when two are due together.
      if (t->isActive() && t->due() <= target && (!next || t->due() < next->due())) next = t;
    }
    if (!next) break;
    const qint64 step = next->due() - _elapsed;
    _elapsed = next->due();
    _now = _now.addMSecs(step);
    QPointer<ManualTimer> guard(next);
    next->fire();
    QCoreApplication::processEvents();
  }
  _now = _now.addMSecs(target - _elapsed);
  _elapsed = target;
  QCoreApplication::processEvents();
}

}  // namespace quarn::test
