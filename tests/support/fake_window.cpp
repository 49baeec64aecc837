/*
 * Imitates a window and a tray icon in plain fields and logs window calls as text, so tests can
 * compare their order. Apart from the simulated re-creation, state changes before its signal is
 * raised, so a slot that queries the window sees the new state. Focus changes pass through
 * setActive(), which stays quiet when nothing changes.
 */
#include "fake_window.h"

namespace quarn::test {

void FakeWindow::move(QPoint topLeft) {
  rect.moveTopLeft(topLeft);
  calls << QStringLiteral("move %1,%2").arg(topLeft.x()).arg(topLeft.y());
}

void FakeWindow::applyOptions(const quarn::WindowOptions& o) {
  options = o;
  rect = QRect(o.position, o.size);
  // Set directly, so neither an "onTop" entry nor a signal results.
  onTop = false;
  calls << QStringLiteral("options %1x%2 at %3,%4")
               .arg(o.size.width())
               .arg(o.size.height())
               .arg(o.position.x())
               .arg(o.position.y());
}

void FakeWindow::show() {
  calls << QStringLiteral("show");
  if (minimized) {
    minimized = false;
    Q_EMIT minimizedChanged(false);
  }
  if (!visible) {
    visible = true;
    Q_EMIT visibleChanged(true);
  }
  setActive(true);
}

void FakeWindow::hide() {
  calls << QStringLiteral("hide");
  if (!visible) return;
  // Focus goes first: listeners get activeChanged(false) while isVisible() is still true.
  setActive(false);
  visible = false;
  Q_EMIT visibleChanged(false);
}

void FakeWindow::minimize() {
  calls << QStringLiteral("minimize");
  setActive(false);
  minimized = true;
  Q_EMIT minimizedChanged(true);
}

void FakeWindow::restore() {
  calls << QStringLiteral("restore");
  maximizedState = false;
}

void FakeWindow::maximize() {
  maximizedState = true;
  Q_EMIT maximized();
}

void FakeWindow::setActive(bool a) {
  if (active == a) return;
  active = a;
  Q_EMIT activeChanged(a);
}

void FakeWindow::setAlwaysOnTop(bool top) {
  calls << QStringLiteral("onTop %1").arg(top ? 1 : 0);
  if (onTop == top) return;
  onTop = top;
  // An active window emits hide, blur, show and focus in that order, while `visible` itself stays
  // true. `onTop` is already set, so a slot that asks for the same value again returns early.
  if (recreateOnTopChange && visible) {
    const bool wasActive = active;
    Q_EMIT visibleChanged(false);
    setActive(false);
    Q_EMIT visibleChanged(true);
    if (wasActive) setActive(true);
  }
}

bool FakeWindow::startSystemMove() {
  calls << QStringLiteral("systemMove");
  return systemMove;
}

bool FakeWindow::setTransparentBackdrop(bool dark) {
  calls << QStringLiteral("backdrop %1").arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
  return false;
}

std::optional<QList<quarn::DisplayArea>> FakeWindow::displays() const {
  return screens;
}

std::optional<quarn::DisplayArea> FakeWindow::primaryDisplay() const {
  // A failed query and an empty list both give none.
  if (!screens || screens->isEmpty()) return std::nullopt;
  return screens->first();
}

void FakeTray::setMenu(const QList<quarn::TrayItem>& list) {
  items = list;
  ++menuBuilds;
}

QStringList FakeTray::rows() const {
  QStringList out;
  for (const quarn::TrayItem& item : items) {
    if (item.isSeparator())
      out << QStringLiteral("-");
    else if (item.checkable)
      out << (item.checked ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + item.text;
    else
      out << item.text;
  }
  return out;
}

bool FakeTray::click(const QString& text) {
  // Matches the bare text, without the "[x] " that rows() adds. The first match counts, and a row
  // without a handler still returns true.
  for (const quarn::TrayItem& item : std::as_const(items)) {
    if (item.text != text) continue;
    // Copy first: the click may rebuild the menu.
    const auto fn = item.onClick;
    if (fn) fn();
    return true;
  }
  return false;
}

}  // namespace quarn::test
