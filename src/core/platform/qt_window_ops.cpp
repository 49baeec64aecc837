/*
 * Carries out window operations on one attached QQuickWindow and turns that window's signals and
 * events into the signals of WindowOps. Options and a show request that arrive before attach() are
 * stored and carried out there, options first. Without a window the state queries answer false or
 * an empty rectangle. Screen and cursor queries go to QGuiApplication and QCursor and need no
 * attached window.
 */
#include "core/platform/qt_window_ops.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>

namespace quarn {

namespace {

DisplayArea areaOf(const QScreen* screen) {
  DisplayArea area;
  area.geometry = screen->geometry();
  const QRect available = screen->availableGeometry();
  // An invalid rectangle leaves the field unset, so visible() falls back to the full geometry.
  if (available.isValid()) area.available = available;
  return area;
}

}  // namespace

void QtWindowOps::attach(QQuickWindow* window) {
  if (_window) _window->removeEventFilter(this);
  _window = window;
  _watched = window;
  if (!window) return;
  window->installEventFilter(this);
  QWindow* plain = window;
  // Qt's activeChanged carries no value, so the handler asks the window for it.
  connect(window, &QWindow::activeChanged, this, [this, plain] { Q_EMIT activeChanged(plain->isActive()); });
  connect(window, &QWindow::visibleChanged, this, [this](bool visible) { Q_EMIT visibleChanged(visible); });
  connect(window, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
    const bool minimized = state == Qt::WindowMinimized;
    // Compared with the last known state, so that normal to maximized emits no minimizedChanged,
    // while normal to minimized and back emits true and then false.
    if (minimized != _minimized) {
      _minimized = minimized;
      Q_EMIT minimizedChanged(minimized);
    }
    if (state == Qt::WindowMaximized || state == Qt::WindowFullScreen) Q_EMIT maximized();
  });
  _apply();
  if (_showWhenAttached) show();
}

void QtWindowOps::_apply() {
  if (!_window || !_options) return;
  const QSize size = _options->size;
  _window->setMinimumSize(size);
  _window->setMaximumSize(size);
  _window->setGeometry(QRect(_options->position, size));
  _window->setColor(Qt::transparent);
  // Frameless and in the task bar; the stay-on-top hint is off at start.
  _window->setFlags((_window->flags() | Qt::Window | Qt::FramelessWindowHint) &
                    ~(Qt::WindowStaysOnTopHint | Qt::Tool | Qt::WindowMaximizeButtonHint));
}

QRect QtWindowOps::geometry() const {
  return _window ? _window->geometry() : QRect();
}

void QtWindowOps::move(QPoint topLeft) {
  if (_window) _window->setPosition(topLeft);
}

void QtWindowOps::applyOptions(const WindowOptions& options) {
  _options = options;
  _apply();
}

void QtWindowOps::show() {
  if (!_window) {
    _showWhenAttached = true;
    return;
  }
  // showNormal() also takes the window out of a minimized or maximized state before it is raised
  // and activated.
  _window->showNormal();
  _window->raise();
  _window->requestActivate();
}

void QtWindowOps::hide() {
  // Cancels a show still waiting for attach(), so the later of the two calls wins.
  _showWhenAttached = false;
  if (_window) _window->hide();
}

void QtWindowOps::minimize() {
  if (_window) _window->showMinimized();
}

void QtWindowOps::restore() {
  if (!_window) return;
  // Read before showNormal(), because its top-left corner is reused below. With a size of 400x300
  // in the options, a window still 1920x1080 after the call is set to 400x300 at this corner.
  const QRect kept = _window->geometry();
  _window->showNormal();
  // Without a window manager nothing resized the window; with one, put it back where it was.
  if (_options && _window->geometry().size() != _options->size)
    _window->setGeometry(QRect(kept.topLeft(), _options->size));
}

bool QtWindowOps::isVisible() const {
  return _window && _window->isVisible();
}

bool QtWindowOps::isMinimized() const {
  return _window && _window->windowState() == Qt::WindowMinimized;
}

bool QtWindowOps::isMaximized() const {
  return _window &&
         (_window->windowState() == Qt::WindowMaximized || _window->windowState() == Qt::WindowFullScreen);
}

bool QtWindowOps::isActive() const {
  return _window && _window->isActive();
}

void QtWindowOps::setAlwaysOnTop(bool onTop) {
  // Also returns when the hint already has the wanted value, which spares the window a needless
  // change of flags.
  if (!_window || isAlwaysOnTop() == onTop) return;
  // Has to be read before the flag changes, as the focus may be gone afterwards.
  const bool wasActive = _window->isActive();
  // Only this hint changes: assigning the flags whole would drop frameless.
  _window->setFlag(Qt::WindowStaysOnTopHint, onTop);
  // Some platforms re-create the native window for it; keep the focus where it was.
  if (wasActive && _window->isVisible()) _window->requestActivate();
}

bool QtWindowOps::isAlwaysOnTop() const {
  return _window && _window->flags().testFlag(Qt::WindowStaysOnTopHint);
}

bool QtWindowOps::startSystemMove() {
  // The checks stop at the first false, so the system is asked only for a visible window.
  return _window && _window->isVisible() && _window->startSystemMove();
}

bool QtWindowOps::setTransparentBackdrop(bool dark) {
  Q_UNUSED(dark)
  // The backdrop effect exists on Windows 11 only; elsewhere the transparent window stands
  // alone. Its surface needs an alpha channel, chosen before the window is created.
  QQuickWindow::setDefaultAlphaBuffer(true);
  if (_window) _window->setColor(Qt::transparent);
  // False reports that no backdrop effect was applied, although the alpha buffer and the
  // transparent colour are set.
  return false;
}

std::optional<QList<DisplayArea>> QtWindowOps::displays() const {
  const QList<QScreen*> screens = QGuiApplication::screens();
  // An empty screen list counts as a failed query, not as a list of no displays.
  if (screens.isEmpty()) return std::nullopt;
  QList<DisplayArea> areas;
  for (const QScreen* screen : screens) areas << areaOf(screen);
  return areas;
}

std::optional<DisplayArea> QtWindowOps::primaryDisplay() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return std::nullopt;
  return areaOf(screen);
}

std::optional<QPoint> QtWindowOps::cursorPos() const {
  // QCursor::pos() has no way to report failure, so a missing primary screen stands for it.
  if (!QGuiApplication::primaryScreen()) return std::nullopt;
  return QCursor::pos();
}

bool QtWindowOps::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _watched) {
    switch (event->type()) {
      case QEvent::Close:
        // The window manager's close goes through the shell's close rule.
        event->ignore();
        Q_EMIT closeRequested();
        // True keeps the event from the window itself. With ignore() above, the window stays open
        // and whoever listens to closeRequested decides.
        return true;
      // Pointer events are only observed: each break leads to the base call at the end, which lets
      // them go on to the window.
      case QEvent::MouseButtonPress:
        Q_EMIT pointerPressed();
        break;
      case QEvent::MouseButtonRelease:
        Q_EMIT pointerReleased();
        break;
      case QEvent::Enter:
        Q_EMIT pointerEntered();
        break;
      case QEvent::Leave:
        Q_EMIT pointerLeft();
        break;
      default:
        break;
    }
  }
  return WindowOps::eventFilter(watched, event);
}

}  // namespace quarn
