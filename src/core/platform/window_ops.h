#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>

#include <optional>

namespace quarn {

// One display: its full area and the part windows may use (none when the system does not say).
struct DisplayArea {
  QRect geometry;
  std::optional<QRect> available;

  // The visible area, or the full area when that is unknown.
  QRect visible() const { return available.value_or(geometry); }
};

// The options the window is set up with before it is first shown.
struct WindowOptions {
  QSize size;
  QPoint position;
};

// The operations on the one top-level window, and what happens to it. The Qt form works on the
// root QQuickWindow; tests use a fake. Pointer signals cover the whole window, margin included.
class WindowOps : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // Window position and size in screen coordinates.
  virtual QRect geometry() const = 0;
  virtual void move(QPoint topLeft) = 0;
  // Fixed size (minimum = maximum), position, frameless, transparent, in the task bar, not on
  // top; applied before the first show.
  virtual void applyOptions(const WindowOptions& options) = 0;
  // Shown, raised and activated.
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void minimize() = 0;
  // From maximised (or full screen) back to normal.
  virtual void restore() = 0;
  virtual bool isVisible() const = 0;
  virtual bool isMinimized() const = 0;
  virtual bool isMaximized() const = 0;
  virtual bool isActive() const = 0;
  // Toggles the stay-on-top hint alone; the other flags stay.
  virtual void setAlwaysOnTop(bool onTop) = 0;
  virtual bool isAlwaysOnTop() const = 0;
  // Starts the system's move of the window with the pointer; false where there is none.
  virtual bool startSystemMove() = 0;
  // The transparent backdrop effect with dark mode; false where the platform has none.
  virtual bool setTransparentBackdrop(bool dark) = 0;
  // Every display, the primary one, the cursor: none when the query fails.
  virtual std::optional<QList<DisplayArea>> displays() const = 0;
  virtual std::optional<DisplayArea> primaryDisplay() const = 0;
  virtual std::optional<QPoint> cursorPos() const = 0;

 Q_SIGNALS:
  void activeChanged(bool active);
  void minimizedChanged(bool minimized);
  void maximized();
  void visibleChanged(bool visible);
  // The window manager asks the window to close (Alt+F4, the task bar); nothing closed yet.
  void closeRequested();
  void pointerPressed();
  void pointerReleased();
  void pointerEntered();
  void pointerLeft();
};

}  // namespace quarn
