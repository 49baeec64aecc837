#pragma once

#include "core/platform/tray_icon.h"
#include "core/platform/window_ops.h"

#include <QStringList>

namespace quarn::test {

// A window that only records what is done to it; tests raise its events by hand.
class FakeWindow : public quarn::WindowOps {
  Q_OBJECT
 public:
  QRect geometry() const override { return rect; }
  void move(QPoint topLeft) override;
  void applyOptions(const quarn::WindowOptions& options) override;
  void show() override;
  void hide() override;
  void minimize() override;
  void restore() override;
  bool isVisible() const override { return visible; }
  bool isMinimized() const override { return minimized; }
  bool isMaximized() const override { return maximizedState; }
  bool isActive() const override { return active; }
  void setAlwaysOnTop(bool onTop) override;
  bool isAlwaysOnTop() const override { return onTop; }
  bool startSystemMove() override;
  bool setTransparentBackdrop(bool dark) override;
  std::optional<QList<quarn::DisplayArea>> displays() const override;
  std::optional<quarn::DisplayArea> primaryDisplay() const override;
  std::optional<QPoint> cursorPos() const override { return cursor; }

  // Raises the events a real window would send.
  void setActive(bool a);
  void maximize();

  QRect rect;
  bool visible = false;
  bool minimized = false;
  bool maximizedState = false;
  bool active = false;
  bool onTop = false;
  bool systemMove = false;
  std::optional<quarn::WindowOptions> options;
  // A 1920 × 1080 display whose task bar takes the bottom 40 px; none makes the query fail.
  std::optional<QList<quarn::DisplayArea>> screens =
      QList<quarn::DisplayArea>{{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)}};
  std::optional<QPoint> cursor = QPoint(-1000, -1000);
  // Every call, in order ("move 10,20", "onTop 1", "show", ...).
  QStringList calls;
  // A stay-on-top change re-creates the window (as some platforms do): hide, show, blur, focus.
  bool recreateOnTopChange = false;
};

// A tray that keeps the last menu and tooltip.
class FakeTray final : public quarn::TrayIcon {
  Q_OBJECT
 public:
  void setToolTip(const QString& text) override { toolTip = text; }
  void setIconFile(const QString& path) override { iconFile = path; }
  void setMenu(const QList<quarn::TrayItem>& items) override;
  void show() override { shown = true; }

  // The rows as "text", "[x] text", "[ ] text" or "-" for a separator.
  QStringList rows() const;
  // Clicks the row with this text; false when there is none.
  bool click(const QString& text);

  QString toolTip;
  QString iconFile;
  QList<quarn::TrayItem> items;
  int menuBuilds = 0;
  bool shown = false;
};

}  // namespace quarn::test
