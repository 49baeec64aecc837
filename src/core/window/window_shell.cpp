/*
 * Carries out what the window's views ask: drags are worked out here, while closing and hiding go
 * to TrayMenuState, which holds the close rule. A manual drag notes the cursor and the window's
 * corner at its start; each update adds the cursor's whole travel to that corner, so a skipped
 * update leaves no lasting offset.
 */
#include "core/window/window_shell.h"

#include "core/platform/window_ops.h"
#include "core/state/qml_scope.h"
#include "core/state/root_scope.h"
#include "core/window/tray_menu_state.h"

namespace quarn {

WindowShell::WindowShell(RootScope& scope, QObject* parent)
    : QObject(parent), _scope(scope), _window(*scope.platform().window) {}

WindowShell* WindowShell::create(QQmlEngine* engine, QJSEngine*) {
  return qmlFromScope(engine, windowShellProvider);
}

void WindowShell::beginDrag() {
  _vertical = false;
  _dragging = false;
  // When the system takes the move over, _dragging stays false and later dragUpdate() and
  // endDrag() calls move nothing.
  if (_window.startSystemMove()) return;
  const std::optional<QPoint> cursor = _window.cursorPos();
  if (!cursor) return;
  _dragging = true;
  _startCursor = *cursor;
  _startWindow = _window.geometry().topLeft();
}

// Does not ask for the system's move: the sideways travel has to be dropped in dragUpdate().
void WindowShell::beginVerticalDrag() {
  _vertical = true;
  const std::optional<QPoint> cursor = _window.cursorPos();
  _dragging = cursor.has_value();
  if (!cursor) return;
  _startCursor = *cursor;
  _startWindow = _window.geometry().topLeft();
}

void WindowShell::dragUpdate() {
  if (!_dragging) return;
  const std::optional<QPoint> cursor = _window.cursorPos();
  if (!cursor) return;
  QPoint delta = *cursor - _startCursor;
  if (_vertical) delta.setX(0);
  _window.move(_startWindow + delta);
}

void WindowShell::endDrag() {
  // Must run before the flag is cleared, or the travel since the last update would be lost.
  dragUpdate();
  _dragging = false;
}

void WindowShell::minimize() {
  _window.minimize();
}

void WindowShell::requestClose() {
  trayMenuProvider(_scope).requestClose();
}

void WindowShell::hide() {
  trayMenuProvider(_scope).close();
}

WindowShell& windowShellProvider(RootScope& scope) {
  return scope.provide<WindowShell>([&] { return new WindowShell(scope); });
}

}  // namespace quarn
