/*
 * Gets the scope's UnauthorizedSignal, handing over a factory that can create it.
 */
#include "core/auth/unauthorized_signal.h"

#include "core/state/root_scope.h"

namespace quarn {

UnauthorizedSignal& unauthorizedSignalProvider(RootScope& scope) {
  return scope.provide<UnauthorizedSignal>([] { return new UnauthorizedSignal; });
}

}  // namespace quarn
