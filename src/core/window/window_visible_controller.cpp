#include "core/window/window_visible_controller.h"

#include "core/state/root_scope.h"

namespace quarn {

WindowVisibleController& windowVisibleProvider(RootScope& scope) {
  return scope.provide<WindowVisibleController>([] { return new WindowVisibleController; });
}

}  // namespace quarn
