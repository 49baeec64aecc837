#include "core/platform/tray_icon.h"

#include "shared/util/image_by_suffix.h"

#include <QIcon>
#include <QImageReader>
#include <QMenu>
#include <QSystemTrayIcon>

namespace quarn {

QtTrayIcon::QtTrayIcon(QObject* parent) : TrayIcon(parent) {}

QtTrayIcon::~QtTrayIcon() = default;

QSystemTrayIcon& QtTrayIcon::_icon() {
  if (!_tray) {
    _tray = std::make_unique<QSystemTrayIcon>();
    connect(_tray.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
      if (reason == QSystemTrayIcon::Trigger)
        Q_EMIT activated(true);
      else if (reason == QSystemTrayIcon::Context)
        Q_EMIT activated(false);
    });
  }
  return *_tray;
}

void QtTrayIcon::setToolTip(const QString& text) {
  _icon().setToolTip(text);
}

void QtTrayIcon::setIconFile(const QString& path) {
  // Every picture of the file (an .ico holds one per size).
  QImageReader reader;
  QIcon icon;
  if (readBySuffix(reader, path)) {
    do {
      const QImage image = reader.read();
      if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    } while (reader.jumpToNextImage());
  }
  _icon().setIcon(icon);
}

QIcon QtTrayIcon::icon() const {
  return _tray ? _tray->icon() : QIcon();
}

void QtTrayIcon::setMenu(const QList<TrayItem>& items) {
  auto menu = std::make_unique<QMenu>();
  for (const TrayItem& item : items) {
    if (item.isSeparator()) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(item.text);
    action->setCheckable(item.checkable);
    action->setChecked(item.checked);
    if (item.onClick) connect(action, &QAction::triggered, this, [fn = item.onClick] { fn(); });
  }
  _icon().setContextMenu(menu.get());
  // The old menu goes once the icon no longer refers to it.
  if (_menu) _menu.release()->deleteLater();
  _menu = std::move(menu);
}

void QtTrayIcon::show() {
  _icon().show();
}

}  // namespace quarn
