/*
 * Moves the given task into quarn::test::await and returns what that yields.
 */
#pragma once

#include "await_task.h"

namespace fixtures {

template <typename T>
T awaitTask(QCoro::Task<T> task) {
  return quarn::test::await(std::move(task));
}

}  // namespace fixtures
