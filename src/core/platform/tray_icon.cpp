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
  // One menu for the icon's life, changed in place: a new menu re-exports the tray's menu on
  // D-Bus, and a tray host's call that arrives for the old one meanwhile reads a deleted object.
  // A change usually comes from a click on one of these items, so rows of the same kind are
  // updated rather than replaced.
  const bool fresh = !_menu;
  if (fresh) _menu = std::make_unique<QMenu>();
  QList<QAction*> actions = _menu->actions();
  bool sameRows = actions.size() == items.size();
  for (qsizetype i = 0; sameRows && i < items.size(); ++i)
    sameRows = actions.at(i)->isSeparator() == items.at(i).isSeparator();
  if (!sameRows) {
    for (QAction* old : actions) {
      _menu->removeAction(old);
      old->deleteLater();
    }
    actions.clear();
    for (const TrayItem& item : items)
      actions << (item.isSeparator() ? _menu->addSeparator() : _menu->addAction(item.text));
  }
  for (qsizetype i = 0; i < items.size(); ++i) {
    const TrayItem& item = items.at(i);
    QAction* action = actions.at(i);
    if (item.isSeparator()) continue;
    action->setText(item.text);
    action->setCheckable(item.checkable);
    action->setChecked(item.checked);
    disconnect(action, &QAction::triggered, this, nullptr);
    if (item.onClick) connect(action, &QAction::triggered, this, [fn = item.onClick] { fn(); });
  }
  if (fresh) _icon().setContextMenu(_menu.get());
}

void QtTrayIcon::show() {
  _icon().show();
}

}  // namespace quarn
