#include "core/media/media_worker.h"

#include "core/state/root_scope.h"

namespace quarn {

MediaWorker::MediaWorker() : _pool(new QThreadPool) {
  _pool->setMaxThreadCount(1);
  _pool->setObjectName(QStringLiteral("quarn-media"));
}

MediaWorker::~MediaWorker() {
  _pool->clear();
  // QThreadPool's destructor joins a running job (a large decode can take a while); an exit must
  // not wait for it, so a busy pool is left to the end of the process.
  if (_pool->activeThreadCount() == 0) delete _pool;
}

MediaWorker& mediaWorkerProvider(RootScope& scope) {
  return scope.provide<MediaWorker>([] { return new MediaWorker; });
}

}  // namespace quarn
