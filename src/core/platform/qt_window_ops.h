#pragma once

#include "core/platform/window_ops.h"

#include <QPointer>
#include <QQuickWindow>

namespace quarn {

// The Qt form over the root QQuickWindow, attached once the root view is loaded. Options given
// before are applied at attach time, before the window is first shown.
class QtWindowOps final : public WindowOps {
  Q_OBJECT
 public:
  using WindowOps::WindowOps;

  void attach(QQuickWindow* window);
  QQuickWindow* window() const { return _window; }

  QRect geometry() const override;
  void move(QPoint topLeft) override;
  void applyOptions(const WindowOptions& options) override;
  void show() override;
  void hide() override;
  void minimize() override;
  void restore() override;
  bool isVisible() const override;
  bool isMinimized() const override;
  bool isMaximized() const override;
  bool isActive() const override;
  void setAlwaysOnTop(bool onTop) override;
  bool isAlwaysOnTop() const override;
  bool startSystemMove() override;
  bool setTransparentBackdrop(bool dark) override;
  std::optional<QList<DisplayArea>> displays() const override;
  std::optional<DisplayArea> primaryDisplay() const override;
  std::optional<QPoint> cursorPos() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void _apply();

  QPointer<QQuickWindow> _window;
  // The attached window as a plain object, to recognise its events: the window's own destructor
  // still sends some, when it no longer is a QQuickWindow and _window must not be read.
  const QObject* _watched = nullptr;
  std::optional<WindowOptions> _options;
  bool _showWhenAttached = false;
  bool _minimized = false;
};

}  // namespace quarn
