#pragma once

#include "core/state/holder.h"

namespace quarn {

class RootScope;
class WindowOps;

// True while the window is in front and focused; starts true whatever the real focus. The
// polling holders (activity glow, partner updates, the comment screen) and the refocus refresh
// read or watch it. The window shell feeds it from the window's focus, minimise, show and hide.
class WindowVisibleController : public Holder<bool> {
  Q_OBJECT
 public:
  explicit WindowVisibleController(QObject* parent = nullptr) : Holder(true, parent) {}

  void setVisible(bool visible) { setState(visible); }
  // Feeds the flag from the window's focus, minimise/restore, show and hide.
  void follow(WindowOps& window);
};

WindowVisibleController& windowVisibleProvider(RootScope& scope);

}  // namespace quarn
