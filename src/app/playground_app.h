#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class QQmlApplicationEngine;
class QQmlComponent;
class QQuickWindow;

namespace quarn {

class RootScope;
class GlobalAuthListener;

// The root of the client: wires the services without a view of their own, follows the accent
// theme and the chosen language (refreshing globalL10n on every change), and hosts the router
// and the root QML view.
class PlaygroundApp : public QObject {
  Q_OBJECT
 public:
  explicit PlaygroundApp(RootScope& scope, QObject* parent = nullptr);
  ~PlaygroundApp() override;

  // Loads the root view into `engine`.
  bool load(QQmlApplicationEngine& engine);

  // The application builder: recomputes the localisation in force and publishes it.
  void rebuild();

  // The window shell around every screen: maximise guard, visibility flag, tray menu, parking,
  // and the WebSocket while signed in. load() runs it once the root window exists; the tray
  // shows after the first frame of `window` when given.
  void startShell(QQuickWindow* window = nullptr);

 protected:
  // The root window's first exposure: the router's first page is built just before the frame.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  RootScope& _scope;
  std::unique_ptr<GlobalAuthListener> _authListener;
  // The types of the likely first page, loading in the background until the first exposure.
  QPointer<QQmlComponent> _firstPageTypes;
};

}  // namespace quarn
