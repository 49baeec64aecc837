/*
 * Runs the parking as a small state machine over two timers. The pointer leaving starts the
 * one-shot hide timer, whose timeout calls tryPark(); the pointer coming back, or the tray's
 * unparkRequested, calls tryUnpark(). Both fill _state and start the frame timer, and _frame()
 * moves the window until _finish() puts it exactly on its end position. The flags inPlace and
 * animating gate both entries, so a running slide is neither reversed nor restarted.
 */
#include "core/window/window_shrink.h"

#include "core/platform/clock.h"
#include "core/state/root_scope.h"
#include "core/window/tray_menu_state.h"
#include "core/window/window_parked.h"
#include "core/window/window_util.h"
#include "features/preferences/preferences_controller.h"

#include <algorithm>

namespace quarn {

WindowShrink::WindowShrink(RootScope& scope, QObject* parent)
    : QObject(parent),
      _scope(scope),
      _util(windowUtilProvider(scope)),
      _hideTimer(scope.platform().clock->createTimer()),
      _frameTimer(scope.platform().clock->createTimer()),
      _curve(QEasingCurve::BezierSpline) {
  // The ease-in-out curve (0.42, 0, 0.58, 1).
  _curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
  connect(_hideTimer.get(), &ClockTimer::timeout, this, &WindowShrink::tryPark);
  connect(_frameTimer.get(), &ClockTimer::timeout, this, &WindowShrink::_frame);
  WindowOps& ops = _util.ops();
  connect(&ops, &WindowOps::pointerPressed, this, &WindowShrink::pointerPressed);
  connect(&ops, &WindowOps::pointerReleased, this, &WindowShrink::pointerReleased);
  connect(&ops, &WindowOps::pointerLeft, this, &WindowShrink::pointerLeft);
  connect(&ops, &WindowOps::pointerEntered, this, &WindowShrink::pointerEntered);
  connect(&trayMenuProvider(scope), &TrayMenuState::unparkRequested, this, &WindowShrink::tryUnpark);
}

WindowShrink::~WindowShrink() {
  _hideTimer->stop();
  _frameTimer->stop();
}

bool WindowShrink::hideTimerActive() const {
  return _hideTimer->isActive();
}

void WindowShrink::pointerPressed() {
  _state.pointerDown = true;
}

void WindowShrink::pointerReleased() {
  _state.pointerDown = false;
}

void WindowShrink::pointerLeft() {
  // A drag or a selection is under way.
  if (_state.pointerDown) return;
  _hideTimer->stop();
  _hideTimer->start(kHideDelay, true);
}

void WindowShrink::pointerEntered() {
  // Clears a press whose release was not seen; left set, it would keep pointerLeft() from starting
  // the hide timer.
  _state.pointerDown = false;
  _hideTimer->stop();
  tryUnpark();
}

void WindowShrink::tryPark() {
  if (_state.animating || !_state.inPlace) return;
  const QRect window = _util.ops().geometry();
  const std::optional<QPoint> cursor = _util.cursorPoint();
  // An unreadable cursor counts as inside.
  if (!cursor || window.contains(*cursor)) return;
  const std::optional<DisplayArea> display = _util.displayAt(window.topLeft(), window.size());
  const int displayTop = display ? display->visible().top() : 0;
  if (window.top() >= displayTop + kTopTolerance) return;
  _state.homeTop = displayTop;
  // With the display's top at 0, a window 438 high gets 0 - (438 - 25) = -413. A window no taller
  // than the strip has nothing to hide, and the next check turns it away.
  _state.parkedTop = displayTop - (window.height() - kVisibleStrip);
  if (_state.parkedTop >= _state.homeTop) return;
  _state.left = window.left();
  _state.animating = true;
  _state.inPlace = false;
  _startSlide(true);
}

void WindowShrink::tryUnpark() {
  if (_state.animating || _state.inPlace) return;
  const QRect window = _util.ops().geometry();
  if (window.top() >= _state.homeTop) return;
  _state.animating = true;
  _state.inPlace = true;
  _state.left = window.left();
  // The flag falls before the slide down, while _finish() raises it only after the slide up.
  // Parking forced the window on top, so the user's own choice is put back here.
  windowParkedProvider(_scope).setParked(false);
  _util.ops().setAlwaysOnTop(preferencesProvider(_scope).isAlwaysOnTop());
  _startSlide(false);
}

void WindowShrink::_startSlide(bool forward) {
  _forward = forward;
  _slideStart = _scope.platform().clock->elapsedMs();
  _frameTimer->start(kFrame, false);
}

void WindowShrink::_frame() {
  // The position follows the elapsed time, not a count of frames, so late ticks make the slide
  // coarser but hardly longer.
  const qint64 elapsed = _scope.platform().clock->elapsedMs() - _slideStart;
  const double progress = std::clamp(double(elapsed) / double(kSlide.count()), 0.0, 1.0);
  if (progress >= 1.0) {
    _finish();
    return;
  }
  // t is the share of the way from homeTop to parkedTop; sliding down runs it from 1 back to 0.
  // Halfway through, at 100 of 200 ms, the curve gives 0.5, so homeTop 0 and parkedTop -400 put
  // the window at -200.
  const double t = _curve.valueForProgress(_forward ? progress : 1.0 - progress);
  const int top = _state.homeTop + int(std::lround((_state.parkedTop - _state.homeTop) * t));
  _util.ops().move(QPoint(_state.left, top));
}

void WindowShrink::_finish() {
  _frameTimer->stop();
  if (_forward) {
    windowParkedProvider(_scope).setParked(true);
    _util.ops().move(QPoint(_state.left, _state.parkedTop));
    _util.ops().setAlwaysOnTop(true);
  } else {
    _util.ops().move(QPoint(_state.left, _state.homeTop));
  }
  // Cleared last: a pointer event delivered during the moves above still finds a slide running and
  // is ignored by tryUnpark().
  _state.animating = false;
}

WindowShrink& windowShrinkProvider(RootScope& scope) {
  return scope.provide<WindowShrink>([&] { return new WindowShrink(scope); });
}

}  // namespace quarn
