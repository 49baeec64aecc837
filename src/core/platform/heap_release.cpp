/*
 * Counts overlapping pieces of work and, once the count is back at zero and stays there for the
 * idle time, runs the release function on a pool thread.
 */
#include "core/platform/heap_release.h"

#include "core/platform/clock.h"

#include <QtConcurrent/QtConcurrentRun>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace quarn {

HeapRelease::HeapRelease(std::shared_ptr<Clock> clock, std::function<void()> release,
                         std::chrono::milliseconds idle, QObject* parent)
    : QObject(parent),
      _release(release ? std::move(release) : std::function<void()>(&HeapRelease::releaseFreeHeap)),
      _idle(idle),
      _timer(clock->createTimer()) {
  connect(_timer.get(), &ClockTimer::timeout, this, [this] {
    // Trimming walks every arena under its lock: off the UI thread, it holds up no frame.
    (void)QtConcurrent::run(_release);
  });
}

HeapRelease::~HeapRelease() = default;

void HeapRelease::begin() {
  ++_busy;
  // Work that resumes within the idle time cancels the pending release.
  _timer->stop();
}

void HeapRelease::end() {
  if (_busy == 0) return;
  // After two begins the first end leaves _busy at 1, and the second starts the timer.
  if (--_busy == 0) _timer->start(_idle, true);
}

void HeapRelease::releaseFreeHeap() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

void HeapRelease::limitArenas() {
#ifdef __GLIBC__
  mallopt(M_ARENA_MAX, kArenas);
#endif
}

}  // namespace quarn
