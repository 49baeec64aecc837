/*
 * One connection does the work: when the window reports a maximise, the slot has WindowUtil
 * restore it, which first checks that it is still maximised.
 */
#include "core/window/maximize_guard.h"

#include "core/state/root_scope.h"
#include "core/window/window_util.h"

namespace quarn {

MaximizeGuard::MaximizeGuard(RootScope& scope, QObject* parent) : QObject(parent) {
  WindowUtil& util = windowUtilProvider(scope);
  connect(&util.ops(), &WindowOps::maximized, this, [&util] { util.unmaximizeIfNeeded(); });
}

MaximizeGuard& maximizeGuardProvider(RootScope& scope) {
  return scope.provide<MaximizeGuard>([&] { return new MaximizeGuard(scope); });
}

}  // namespace quarn
