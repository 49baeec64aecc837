#include "window_on_top_stand_in.h"

#include "core/state/root_scope.h"

#include <QGuiApplication>
#include <QWindow>

namespace quarn {

void WindowOnTopStandIn::setAlwaysOnTop(bool on) {
  for (QWindow* w : QGuiApplication::topLevelWindows()) {
    // One flag at a time: setting the flags whole would drop the frameless hint.
    if (w->isVisible() && w->flags().testFlag(Qt::WindowStaysOnTopHint) != on)
      w->setFlag(Qt::WindowStaysOnTopHint, on);
  }
}

WindowOnTopStandIn& windowOnTopStandInProvider(RootScope& scope) {
  return scope.provide<WindowOnTopStandIn>([] { return new WindowOnTopStandIn; });
}

}  // namespace quarn
