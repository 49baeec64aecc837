#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPoint>

class QJSEngine;
class QQmlEngine;

namespace quarn {

class RootScope;
class WindowOps;

// What the window's own views ask of the window: moving it by a drag, minimising, closing.
class WindowShell : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
 public:
  explicit WindowShell(RootScope& scope, QObject* parent = nullptr);
  static WindowShell* create(QQmlEngine* engine, QJSEngine*);

  // A drag that moves the window: the system's move where the platform offers one, else the
  // window follows the cursor from dragUpdate() to endDrag().
  Q_INVOKABLE void beginDrag();
  Q_INVOKABLE void dragUpdate();
  Q_INVOKABLE void endDrag();
  // Moves the window vertically by the cursor's travel since beginDrag (sheets).
  Q_INVOKABLE void beginVerticalDrag();

  Q_INVOKABLE void minimize();
  // The close rule of the window: hide to the tray when hide-on-close is on, else end.
  Q_INVOKABLE void requestClose();
  // Hides the window to the tray.
  Q_INVOKABLE void hide();

  bool dragging() const { return _dragging; }

 private:
  RootScope& _scope;
  WindowOps& _window;
  bool _dragging = false;
  bool _vertical = false;
  QPoint _startCursor;
  QPoint _startWindow;
};

WindowShell& windowShellProvider(RootScope& scope);

}  // namespace quarn
