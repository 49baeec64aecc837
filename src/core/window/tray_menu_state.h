#pragma once

#include "features/preferences/user_preferences.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include <functional>

class QJSEngine;
class QQmlEngine;
class QQuickWindow;

namespace quarn {

class RootScope;
class TrayIcon;
class WindowOps;

// The tray icon and its menu: the three window preferences as check items, "Switch account" and
// "Exit". The menu is rebuilt on every preference change, in the language of that moment.
class TrayMenuState : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(TrayMenu)
  QML_SINGLETON
 public:
  explicit TrayMenuState(RootScope& scope, QObject* parent = nullptr);
  ~TrayMenuState() override;
  static TrayMenuState* create(QQmlEngine* engine, QJSEngine*);

  // Follows the preferences and the language from here on, and shows the icon (tooltip, then
  // menu, then icon) right after the first frame of `window`, so that neither holds that frame
  // back; without a window, on the next turn of the event loop. Either way the saved language,
  // read right after the root's build, is in force by then.
  void start(QQuickWindow* window = nullptr);
  // Hides the window; it stays in the tray.
  Q_INVOKABLE void close();
  // Brings the window into view: shown, raised, activated; a parked window slides down.
  Q_INVOKABLE void showWindow();
  // The window's close request (the window manager's, or the main page's close button): hide
  // when hide-on-close is on, else end the process.
  Q_INVOKABLE void requestClose();
  // Ends the process at once with code 0; nothing is waited for.
  Q_INVOKABLE void exitNow();

  const UserPreferences& preferences() const { return _preferences; }
  // What "Exit" runs (tests replace it).
  void setExitHandler(std::function<void()> exit) { _exit = std::move(exit); }

  static QString toolTipText();
  static QString iconFile();

 Q_SIGNALS:
  // A primary press while parked: the parking view slides the window down.
  void unparkRequested();

 private:
  void _rebuild();
  void _show();

  RootScope& _scope;
  TrayIcon& _tray;
  WindowOps& _window;
  UserPreferences _preferences;
  bool _started = false;
  bool _shown = false;  // tooltip and menu set once, after the saved language was read
  std::function<void()> _exit;
};

TrayMenuState& trayMenuProvider(RootScope& scope);

}  // namespace quarn
