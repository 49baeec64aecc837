#pragma once

#include <QEasingCurve>
#include <QObject>

#include <chrono>
#include <memory>

namespace quarn {

class ClockTimer;
class RootScope;
class WindowUtil;

// The parking view's state.
struct WindowShrinkState {
  bool pointerDown = false;  // a button is pressed inside the window
  bool inPlace = true;       // at the normal position (false while parked or moving up)
  bool animating = false;    // a slide runs
  int parkedTop = 0;         // the window's top when parked
  int left = 0;              // the window's left during and after a slide
  int homeTop = 0;           // the top of the visible area of the window's display
};

// Parks the window at the top edge: when the mouse leaves a window that sits at (or above) the
// top of its display, it slides up after 450 ms until only the bottom 25 px show, and stays on
// top; when the mouse comes back to that strip, it slides down again. Pointer and mouse events
// come from the whole window, its transparent margin included.
class WindowShrink : public QObject {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kHideDelay{450};
  static constexpr std::chrono::milliseconds kSlide{200};
  static constexpr std::chrono::milliseconds kFrame{16};
  // A window whose top is this far below the display's top or more does not park.
  static constexpr int kTopTolerance = 5;
  // What stays on screen when parked: the 24 px margin and one pixel of the card.
  static constexpr int kVisibleStrip = 25;

  explicit WindowShrink(RootScope& scope, QObject* parent = nullptr);
  ~WindowShrink() override;

  const WindowShrinkState& state() const { return _state; }
  bool hideTimerActive() const;

  void pointerPressed();
  void pointerReleased();
  void pointerLeft();
  void pointerEntered();
  void tryPark();
  void tryUnpark();

 private:
  void _startSlide(bool forward);
  void _frame();
  void _finish();

  RootScope& _scope;
  WindowUtil& _util;
  WindowShrinkState _state;
  std::unique_ptr<ClockTimer> _hideTimer;
  std::unique_ptr<ClockTimer> _frameTimer;
  QEasingCurve _curve;
  qint64 _slideStart = 0;
  bool _forward = true;
};

WindowShrink& windowShrinkProvider(RootScope& scope);

}  // namespace quarn
