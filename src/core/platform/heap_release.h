#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

namespace quarn {

class Clock;
class ClockTimer;

// Hands the heap's free memory back to the system once a burst of work has been idle for
// `idle`: glibc keeps what worker threads freed in their arenas, so after a walk through
// pages of pictures the resident size stays near its peak while the live heap is long back.
// Work is counted by begin()/end(); each idle spell after some work releases once.
class HeapRelease : public QObject {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kIdle{1000};

  // `release` runs on a worker thread; by default it is releaseFreeHeap.
  explicit HeapRelease(std::shared_ptr<Clock> clock, std::function<void()> release = {},
                       std::chrono::milliseconds idle = kIdle, QObject* parent = nullptr);
  ~HeapRelease() override;

  void begin();
  void end();
  int busy() const { return _busy; }

  // Returns the allocator's free memory to the system (malloc_trim on glibc; nothing elsewhere).
  static void releaseFreeHeap();
  // Caps glibc's arenas at kArenas, before the first threads start: each thread that meets a
  // locked arena gets one of its own, and what the decoders free stays in theirs.
  static constexpr int kArenas = 2;
  static void limitArenas();

 private:
  std::function<void()> _release;
  std::chrono::milliseconds _idle;
  std::unique_ptr<ClockTimer> _timer;
  int _busy = 0;
};

}  // namespace quarn
