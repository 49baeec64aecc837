#pragma once

#include "core/http/api_exception.h"
#include "shared/util/json_reader.h"

#include <utility>

namespace quarn {

// Turns a reading failure of a service answer into the ApiException every caller handles.
[[noreturn]] void throwUnreadableAnswer(const QString& path, const JsonReadError& error);

// Runs `read` over an answer of `path`; a JsonReadError fails the whole call as an ApiException.
template <typename Read>
auto readAnswer(const QString& path, Read&& read) -> decltype(read()) {
  try {
    return std::forward<Read>(read)();
  } catch (const JsonReadError& e) {
    throwUnreadableAnswer(path, e);
  }
}

}  // namespace quarn
