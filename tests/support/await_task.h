#pragma once

#include <QEventLoop>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <utility>

namespace quarn::test {

// Runs a task to its end in a nested event loop and rethrows what it threw. QCoro::waitFor
// (0.8) never returns when the task throws; a task still running after 20 s fails the test.
namespace detail {
template <typename T>
QCoro::Task<> settle(QCoro::Task<T> task, std::optional<T>& value, std::exception_ptr& error,
                     QEventLoop& loop, bool& done) {
  try {
    value = co_await std::move(task);
  } catch (...) {
    error = std::current_exception();
  }
  done = true;
  loop.quit();
}
inline QCoro::Task<> settleVoid(QCoro::Task<> task, std::exception_ptr& error, QEventLoop& loop, bool& done) {
  try {
    co_await std::move(task);
  } catch (...) {
    error = std::current_exception();
  }
  done = true;
  loop.quit();
}
inline void spin(QEventLoop& loop, const bool& done) {
  if (done) return;
  QTimer::singleShot(20000, &loop, [&loop] { loop.exit(1); });
  if (loop.exec() != 0) qFatal("task did not finish within 20 s");
}
}  // namespace detail

template <typename T>
T await(QCoro::Task<T> task) {
  QEventLoop loop;
  std::optional<T> value;
  std::exception_ptr error;
  bool done = false;
  detail::settle(std::move(task), value, error, loop, done);
  detail::spin(loop, done);
  if (error) std::rethrow_exception(error);
  return std::move(*value);
}

inline void await(QCoro::Task<> task) {
  QEventLoop loop;
  std::exception_ptr error;
  bool done = false;
  detail::settleVoid(std::move(task), error, loop, done);
  detail::spin(loop, done);
  if (error) std::rethrow_exception(error);
}

}  // namespace quarn::test
