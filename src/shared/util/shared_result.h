#pragma once

#include <QFuture>
#include <QPromise>

#include <utility>

namespace quarn {

// One pending result that any number of coroutines wait for (single-flight work): the worker
// calls finish() once; each waiter holds its own QFuture, so a waiter that goes away leaves
// nothing behind.
//   QFuture<T> result = pending->future();
//   T value = co_await result;
template <typename T>
class SharedResult {
 public:
  SharedResult() { _promise.start(); }
  SharedResult(const SharedResult&) = delete;
  SharedResult& operator=(const SharedResult&) = delete;
  ~SharedResult() {
    if (!_done) _promise.finish();
  }

  bool done() const { return _done; }
  QFuture<T> future() { return _promise.future(); }
  void finish(T value) {
    if (_done) return;
    _done = true;
    _promise.addResult(std::move(value));
    _promise.finish();
  }

 private:
  QPromise<T> _promise;
  bool _done = false;
};

}  // namespace quarn
