/*
 * Filters a window's mouse events so that the second press of a double click is dropped when it
 * would reach a different item than the first. Each press is hit-tested through the item tree and
 * compared with the remembered one. After a mismatch, moves and the double click are dropped too,
 * until the same button is released.
 */
#include "core/window/double_click_guard.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>

#include <algorithm>

namespace quarn {

namespace {

QQuickItem* hit(QQuickItem* item, const QPointF& scenePos, Qt::MouseButton button) {
  if (!item->isVisible() || !item->isEnabled()) return nullptr;
  const QPointF local = item->mapFromScene(scenePos);
  // Only a clipping item rules out its children here; others may have children outside their own
  // bounds.
  if (item->clip() && !QRectF(0, 0, item->width(), item->height()).contains(local)) return nullptr;
  QList<QQuickItem*> children = item->childItems();
  // Stable, so among children of equal z the later one is tried first in the backward walk.
  std::stable_sort(children.begin(), children.end(),
                   [](QQuickItem* a, QQuickItem* b) { return a->z() < b->z(); });
  for (auto it = children.crbegin(); it != children.crend(); ++it) {
    if (QQuickItem* found = hit(*it, scenePos, button)) return found;
  }
  // The popups' overlay takes presses only to hand them to its popups and their dims.
  if (item->inherits("QQuickOverlay")) return nullptr;
  return (item->acceptedMouseButtons() & button) && item->contains(local) ? item : nullptr;
}

}  // namespace

DoubleClickGuard::DoubleClickGuard(QQuickWindow* window) : QObject(window), _window(window) {
  window->installEventFilter(this);
}

QQuickItem* DoubleClickGuard::targetAt(QQuickItem* root, const QPointF& scenePos, Qt::MouseButton button) {
  return root ? hit(root, scenePos, button) : nullptr;
}

bool DoubleClickGuard::eventFilter(QObject* watched, QEvent* event) {
  if (watched != _window) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      const QStyleHints* hints = QGuiApplication::styleHints();
      // With an interval of 400 ms, a gap of 399 pairs and 400 does not; a distance equal to the
      // limit still pairs.
      const bool paired = _hasLast && e->button() == _lastButton &&
                          e->timestamp() - _lastTime < quint64(hints->mouseDoubleClickInterval()) &&
                          (e->position() - _lastPos).manhattanLength() <= hints->mouseDoubleClickDistance();
      QQuickItem* target = targetAt(_window->contentItem(), e->scenePosition(), e->button());
      // A first target destroyed meanwhile reads as null, so any item now found there counts as
      // moved.
      const bool moved = paired && target != _lastTarget.data();
      // A third press starts afresh.
      _hasLast = !paired;
      _lastTarget = target;
      _lastTime = e->timestamp();
      _lastPos = e->position();
      _lastButton = e->button();
      if (!moved) return false;
      _swallowing = e->button();
      return true;
    }
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
      return _swallowing != Qt::NoButton;
    case QEvent::MouseButtonRelease: {
      auto* e = static_cast<QMouseEvent*>(event);
      // Releases of other buttons pass through and do not end the swallowing.
      if (_swallowing == Qt::NoButton || e->button() != _swallowing) return false;
      _swallowing = Qt::NoButton;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace quarn
