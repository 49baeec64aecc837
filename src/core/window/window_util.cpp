/*
 * Places and shows the window at start-up, restores it from a maximise and finds the display it is
 * on, reaching the platform through WindowOps alone.
 */
#include "core/window/window_util.h"

#include "core/state/root_scope.h"

namespace quarn {

void WindowUtil::initial(int height, int width) {
  const QSize size(width, height);
  QPoint position;
  if (const std::optional<DisplayArea> primary = _ops.primaryDisplay()) {
    const QRect area = primary->visible();
    // A 508 × 438 window in a 1920 × 1040 area at (0, 0) lands at (706, 301). If the query fails,
    // the position stays (0, 0).
    position = QPoint(area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2);
  }
  _ops.applyOptions(WindowOptions{size, position});
  _ops.show();
}

void WindowUtil::unmaximizeIfNeeded() {
  if (_ops.isMaximized()) _ops.restore();
}

std::optional<DisplayArea> WindowUtil::displayAt(QPoint position, QSize size) const {
  const std::optional<QList<DisplayArea>> all = _ops.displays();
  if (!all) return std::nullopt;
  // A window across two displays belongs to the one with its centre: at x = 1700 and 508 wide,
  // that is 1954, past a display ending at 1920.
  const QPoint centre(position.x() + size.width() / 2, position.y() + size.height() / 2);
  for (const DisplayArea& display : *all) {
    // QRect::contains counts right() = x + width - 1, so the right and bottom edges are outside.
    if (display.visible().contains(centre)) return display;
  }
  return std::nullopt;
}

WindowUtil& windowUtilProvider(RootScope& scope) {
  return scope.provide<WindowUtil>([&] { return new WindowUtil(*scope.platform().window); });
}

}  // namespace quarn
