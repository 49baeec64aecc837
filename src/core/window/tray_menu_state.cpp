#include "core/window/tray_menu_state.h"

#include "core/platform/tray_icon.h"
#include "core/platform/window_ops.h"
#include "core/state/qml_scope.h"
#include "core/state/root_scope.h"
#include "core/window/window_parked.h"
#include "features/auth/auth_controller.h"
#include "features/preferences/preferences_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_bridge.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace quarn {

namespace {

Q_LOGGING_CATEGORY(lcWindow, "window")

void exitProcess() {
  // At once: no request, upload, worker thread or child process is waited for. Every store
  // the client keeps writes through or replaces its files atomically, so nothing is half written.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(0);
}

}  // namespace

TrayMenuState::TrayMenuState(RootScope& scope, QObject* parent)
    : QObject(parent),
      _scope(scope),
      _tray(*scope.platform().tray),
      _window(*scope.platform().window),
      _exit(exitProcess) {
  connect(&_tray, &TrayIcon::activated, this, [this](bool primary) {
    if (primary) showWindow();
  });
  connect(&_window, &WindowOps::closeRequested, this, &TrayMenuState::requestClose);
}

TrayMenuState::~TrayMenuState() = default;

TrayMenuState* TrayMenuState::create(QQmlEngine* engine, QJSEngine*) {
  return qmlFromScope(engine, trayMenuProvider);
}

QString TrayMenuState::toolTipText() {
  return tr2(QStringLiteral("Quarn"), QStringLiteral("澜栖舍"));
}

QString TrayMenuState::iconFile() {
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("assets/tray/tray_icon.ico"));
}

void TrayMenuState::start(QQuickWindow* window) {
  if (_started) return;
  _started = true;
  PreferencesController& prefs = preferencesProvider(_scope);
  _preferences = prefs.state();
  prefs.watch(this, [this](const UserPreferences& next) {
    _preferences = next;
    _rebuild();
  });
  // Another account's values (or the defaults after a sign-out) set the window both ways.
  connect(&prefs, &PreferencesController::accountChanged, this, [this] {
    if (!windowParkedProvider(_scope).parked()) _window.setAlwaysOnTop(_preferences.isAlwaysOnTop);
  });
  // Texts follow the active language, also the saved choice read after the root's first build.
  connect(L10nBridge::instance(), &L10nBridge::changed, this, [this] {
    if (!_shown) return;
    _tray.setToolTip(toolTipText());
    _rebuild();
  });
  // The frame is swapped on the render thread; the tray is set up on this one.
  if (window)
    connect(window, &QQuickWindow::frameSwapped, this, &TrayMenuState::_show, Qt::SingleShotConnection);
  else
    QTimer::singleShot(0, this, &TrayMenuState::_show);
}

void TrayMenuState::_show() {
  if (_shown) return;
  _shown = true;
  _tray.setToolTip(toolTipText());
  _rebuild();
  _tray.setIconFile(iconFile());
  _tray.show();
}

void TrayMenuState::_rebuild() {
  if (!_shown) return;
  const bool parked = windowParkedProvider(_scope).parked();
  // A false value leaves the window alone here; while parked it stays on top anyway.
  if (_preferences.isAlwaysOnTop && !parked) _window.setAlwaysOnTop(true);

  PreferencesController& prefs = preferencesProvider(_scope);
  const UserPreferences p = _preferences;
  QList<TrayItem> items;
  items << TrayItem{tr2(QStringLiteral("Always on top"), QStringLiteral("置顶")), true, p.isAlwaysOnTop,
                    [this, &prefs, value = !p.isAlwaysOnTop] {
                      // While parked the window stays on top until it slides down.
                      if (!windowParkedProvider(_scope).parked()) _window.setAlwaysOnTop(value);
                      prefs.setAlwaysOnTop(value);
                    }};
  items << TrayItem{tr2(QStringLiteral("Animation mode"), QStringLiteral("动画模式")), true, p.isSwitchEffect,
                    [&prefs, value = !p.isSwitchEffect] { prefs.setSwitchEffect(value); }};
  items << TrayItem{tr2(QStringLiteral("Hide"), QStringLiteral("隐藏")), true, p.isCloseInHide,
                    [&prefs, value = !p.isCloseInHide] { prefs.setCloseInHide(value); }};
  items << TrayItem{};
  items << TrayItem{tr2(QStringLiteral("Switch account"), QStringLiteral("切换账号")), false, false, [this] {
                      AuthController& auth = authControllerProvider(_scope);
                      // Signed out already: the sign-in screen is showing; nothing to switch.
                      if (!auth.signedIn()) return;
                      auth.logoutInBackground();
                    }};
  items << TrayItem{tr2(QStringLiteral("Exit"), QStringLiteral("退出程序")), false, false,
                    [this] { exitNow(); }};
  _tray.setMenu(items);
}

void TrayMenuState::close() {
  _window.hide();
}

void TrayMenuState::showWindow() {
  if (windowParkedProvider(_scope).parked()) {
    if (!_window.isVisible()) _window.show();
    Q_EMIT unparkRequested();
    return;
  }
  _window.show();
}

void TrayMenuState::requestClose() {
  if (preferencesProvider(_scope).isCloseInHide()) {
    close();
    return;
  }
  qCInfo(lcWindow).noquote() << "[window] 窗口关闭,程序退出";
  exitNow();
}

void TrayMenuState::exitNow() {
  if (_exit) _exit();
}

TrayMenuState& trayMenuProvider(RootScope& scope) {
  return scope.provide<TrayMenuState>([&] { return new TrayMenuState(scope); });
}

}  // namespace quarn
