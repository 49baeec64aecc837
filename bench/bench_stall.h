#pragma once

// How long the calling thread went without turning its event loop, read by a 5 ms timer, and
// the CPU time it spent meanwhile.
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <functional>

namespace quarn::bench {

inline double threadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

class StallWatch {
 public:
  // `onTick` runs at every turn of the timer (to sample something beside the gap).
  explicit StallWatch(std::function<void()> onTick = {}) : _onTick(std::move(onTick)) {
    QObject::connect(&_tick, &QTimer::timeout, [this] {
      note();
      if (_onTick) _onTick();
    });
    _cpuBefore = threadCpuMs();
    _clock.start();
    _tick.start(5);
  }
  qint64 elapsed() const { return _clock.elapsed(); }
  double cpuMs() const { return threadCpuMs() - _cpuBefore; }
  // The longest gap so far, counting the one that is still open.
  qint64 longest() {
    note();
    return _longest;
  }
  void stop() { _tick.stop(); }

 private:
  void note() {
    const qint64 now = _clock.elapsed();
    _longest = std::max(_longest, now - _last);
    _last = now;
  }

  std::function<void()> _onTick;
  QElapsedTimer _clock;
  QTimer _tick;
  qint64 _last = 0;
  qint64 _longest = 0;
  double _cpuBefore = 0;
};

}  // namespace quarn::bench
