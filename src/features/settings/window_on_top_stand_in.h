#pragma once

namespace quarn {

class RootScope;

// Stand-in for the window seam's always-on-top call until the window shell lands; the
// settings screen is its only caller. Tests put a recording fake in its place.
class WindowOnTopStandIn {
 public:
  virtual ~WindowOnTopStandIn() = default;
  // Keeps the application's top-level windows above other windows, or stops doing so.
  virtual void setAlwaysOnTop(bool on);
};

WindowOnTopStandIn& windowOnTopStandInProvider(RootScope& scope);

}  // namespace quarn
