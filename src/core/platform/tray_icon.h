#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace quarn {

// One row of the tray's context menu.
struct TrayItem {
  QString text;  // empty for a separator
  bool checkable = false;
  bool checked = false;
  std::function<void()> onClick;

  bool isSeparator() const { return text.isEmpty(); }
};

// The system tray icon with its context menu. The Qt form is QSystemTrayIcon + QMenu; tests
// use a fake that records the menu and clicks its rows.
class TrayIcon : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  virtual void setToolTip(const QString& text) = 0;
  virtual void setIconFile(const QString& path) = 0;
  // Replaces the context menu with these rows.
  virtual void setMenu(const QList<TrayItem>& items) = 0;
  virtual void show() = 0;

 Q_SIGNALS:
  // A press on the icon: primary (left) or not.
  void activated(bool primary);
};

class QtTrayIcon final : public TrayIcon {
  Q_OBJECT
 public:
  explicit QtTrayIcon(QObject* parent = nullptr);
  ~QtTrayIcon() override;

  void setToolTip(const QString& text) override;
  void setIconFile(const QString& path) override;
  void setMenu(const QList<TrayItem>& items) override;
  void show() override;

  // The menu as built and the icon as set (for looking at them).
  QMenu* menu() const { return _menu.get(); }
  QIcon icon() const;

 private:
  QSystemTrayIcon& _icon();

  std::unique_ptr<QSystemTrayIcon> _tray;
  std::unique_ptr<QMenu> _menu;
};

}  // namespace quarn
