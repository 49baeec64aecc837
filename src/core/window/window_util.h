#pragma once

#include "core/platform/window_ops.h"

#include <QSize>

#include <optional>

namespace quarn {

class RootScope;

// Window set-up and the display queries, over the window seam.
class WindowUtil {
 public:
  static constexpr int kWidth = 508;
  static constexpr int kHeight = 438;

  explicit WindowUtil(WindowOps& ops) : _ops(ops) {}

  // 508 × 438 fixed, centred in the primary display's visible area, frameless, transparent, in
  // the task bar, not on top; then shown. The options reach the window before its first show.
  void initial(int height, int width);
  // The primary display; none when the query fails.
  std::optional<DisplayArea> getInfo() const { return _ops.primaryDisplay(); }
  // A maximised window goes back to its normal size.
  void unmaximizeIfNeeded();
  // The first display whose visible area holds the window's centre (left and top edges inside,
  // right and bottom outside); none when there is none or the query fails.
  std::optional<DisplayArea> displayAt(QPoint position, QSize size) const;
  // The cursor in screen coordinates; none when it cannot be read.
  std::optional<QPoint> cursorPoint() const { return _ops.cursorPos(); }

  WindowOps& ops() const { return _ops; }

 private:
  WindowOps& _ops;
};

WindowUtil& windowUtilProvider(RootScope& scope);

}  // namespace quarn
