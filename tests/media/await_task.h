#pragma once

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <utility>

namespace fixtures {

// QCoro::waitFor (0.8) never returns when the task throws; this runs the task inside a
// coroutine that catches, then rethrows here.
template <typename T>
T awaitTask(QCoro::Task<T> task) {
  std::exception_ptr error;
  auto run = [](QCoro::Task<T> inner, std::exception_ptr* caught) -> QCoro::Task<std::optional<T>> {
    try {
      T value = co_await std::move(inner);
      co_return std::optional<T>(std::move(value));
    } catch (...) {
      *caught = std::current_exception();
    }
    co_return std::nullopt;
  };
  std::optional<T> result = QCoro::waitFor(run(std::move(task), &error));
  if (error) std::rethrow_exception(error);
  return std::move(*result);
}

}  // namespace fixtures
