#pragma once

#include "core/state/holder.h"

namespace quarn {

class RootScope;

struct UnauthorizedEvent {
  int sequence = 0;
  bool operator==(const UnauthorizedEvent&) const = default;
};

// Raised by the HTTP client when a 401 cannot be cured; starts at sequence 0.
class UnauthorizedSignal : public Holder<UnauthorizedEvent> {
  Q_OBJECT
 public:
  using Holder::Holder;
  UnauthorizedEvent fire() {
    setState(UnauthorizedEvent{state().sequence + 1});
    return state();
  }
};

UnauthorizedSignal& unauthorizedSignalProvider(RootScope& scope);

}  // namespace quarn
