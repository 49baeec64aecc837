#pragma once

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace quarn {

class RootScope;

// The one background worker of the process: a single thread that runs image and video work
// one request at a time and hands each result back through a QFuture (awaited on the UI
// thread). Work still running when the process ends is abandoned rather than awaited.
class MediaWorker {
 public:
  MediaWorker();
  ~MediaWorker();
  MediaWorker(const MediaWorker&) = delete;
  MediaWorker& operator=(const MediaWorker&) = delete;

  template <typename Fn>
  auto run(Fn&& fn) {
    return QtConcurrent::run(_pool, std::forward<Fn>(fn));
  }

 private:
  QThreadPool* _pool;
};

MediaWorker& mediaWorkerProvider(RootScope& scope);

}  // namespace quarn
