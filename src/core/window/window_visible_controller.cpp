#include "core/window/window_visible_controller.h"

#include "core/platform/window_ops.h"
#include "core/state/root_scope.h"

namespace quarn {

void WindowVisibleController::follow(WindowOps& window) {
  // Focus and restore set it, blur and minimise clear it; show and hide do the same.
  connect(&window, &WindowOps::activeChanged, this, [this](bool active) { setVisible(active); });
  connect(&window, &WindowOps::minimizedChanged, this, [this](bool minimized) { setVisible(!minimized); });
  connect(&window, &WindowOps::visibleChanged, this, [this](bool visible) { setVisible(visible); });
}

WindowVisibleController& windowVisibleProvider(RootScope& scope) {
  return scope.provide<WindowVisibleController>([&] {
    auto* holder = new WindowVisibleController;
    if (scope.platform().window) holder->follow(*scope.platform().window);
    return holder;
  });
}

}  // namespace quarn
