#pragma once

// Frames of a window judged by what they showed and timed when they were shown.
#include <QQuickWindow>

#include <atomic>
#include <functional>
#include <memory>

namespace quarn::bench {

// Calls `shown(judged)` on the render thread each time it has swapped a frame of `window`, with
// what `judge` returned while that frame was synchronized (the GUI thread waiting meanwhile). A
// change made on the GUI thread after a frame was synchronized (a page built, a handler of the
// swap at work) is credited to the next frame, and no GUI-thread work delays a frame's report.
inline void onFramesShown(QQuickWindow* window, std::function<int()> judge, std::function<void(int)> shown) {
  auto judged = std::make_shared<std::atomic<int>>(0);
  QObject::connect(
      window, &QQuickWindow::beforeSynchronizing, window,
      [judged, judge = std::move(judge)] { *judged = judge(); }, Qt::DirectConnection);
  QObject::connect(
      window, &QQuickWindow::frameSwapped, window,
      [judged, shown = std::move(shown)] { shown(judged->load()); }, Qt::DirectConnection);
}

}  // namespace quarn::bench
