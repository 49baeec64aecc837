/*
 * Filters the key events of the item it is attached to, turning an activating key into a signal
 * and stopping the event before the item sees it.
 */
#include "shared/widgets/key_activation.h"

#include <QKeyEvent>

namespace quarn {

KeyActivation::KeyActivation(QObject* item) : QObject(item) {
  if (item) item->installEventFilter(this);
}

KeyActivation* KeyActivation::qmlAttachedProperties(QObject* item) {
  return new KeyActivation(item);
}

bool KeyActivation::activates(int key) {
  return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

bool KeyActivation::eventFilter(QObject* watched, QEvent* event) {
  const bool press = event->type() == QEvent::KeyPress;
  if (watched != parent() || !(press || event->type() == QEvent::ShortcutOverride)) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (!activates(key->key())) return false;
  // Taken before any shortcut, as the control's own key; a held key acts once.
  key->accept();
  // Qt sends ShortcutOverride ahead of the press of the same key, so emitting on the press alone
  // avoids acting twice.
  if (press && !key->isAutoRepeat()) emit activated();
  return true;
}

}  // namespace quarn
