#pragma once

#include "core/http/api_exception.h"
#include "core/http/http_interceptor.h"

#include <optional>

namespace quarn {

// How a token refresh ended. Only a refusal means the session is gone; a failure on the way
// (no connection, time-out, a server error, an unreadable answer) leaves the tokens as they are.
struct RefreshOutcome {
  enum class Kind { renewed, refused, failed };
  Kind kind = Kind::refused;
  // failed: what went wrong, as a failed request reports it.
  HttpFailure::Kind failureKind = HttpFailure::Kind::other;
  std::optional<ApiException> error;

  bool renewed() const { return kind == Kind::renewed; }
  static RefreshOutcome success() { return {Kind::renewed, HttpFailure::Kind::other, std::nullopt}; }
  static RefreshOutcome refusal() { return {Kind::refused, HttpFailure::Kind::other, std::nullopt}; }
  static RefreshOutcome failure(HttpFailure::Kind kind, ApiException error) {
    return {Kind::failed, kind, std::move(error)};
  }
};

}  // namespace quarn
