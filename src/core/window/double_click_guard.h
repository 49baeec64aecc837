#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

class QQuickItem;
class QQuickWindow;

namespace quarn {

// The second press of a double click goes where the first one went, or nowhere. A click that
// changes what lies under the pointer (a viewer closing over the window's close button, "+"
// turning the title bar into "Cancel" and "Post") leaves another control there, and that control
// ignores the rest of the double click: its press, the double click and the release. Popups
// ignore a press outside them in the same interval (PressOutsideGuard).
class DoubleClickGuard : public QObject {
  Q_OBJECT
 public:
  // Watches `window`'s mouse events for as long as the window lives.
  explicit DoubleClickGuard(QQuickWindow* window);

  // The item a press at `scenePos` reaches first: the topmost visible, enabled item there
  // (inside its clipping parents) that takes `button`; null when none does.
  static QQuickItem* targetAt(QQuickItem* root, const QPointF& scenePos, Qt::MouseButton button);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QQuickWindow* _window;
  QPointer<QQuickItem> _lastTarget;
  bool _hasLast = false;
  quint64 _lastTime = 0;
  QPointF _lastPos;
  Qt::MouseButton _lastButton = Qt::NoButton;
  // The button whose press was taken away, until its release.
  Qt::MouseButton _swallowing = Qt::NoButton;
};

}  // namespace quarn
