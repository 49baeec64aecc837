#include "app/playground_app.h"

#include "app/global_auth_listener.h"
#include "app/resource_image_provider.h"
#include "app/router.h"
#include "core/bridge/mcp_bridge.h"
#include "core/http/http_client.h"
#include "core/media/cos_read_url.h"
#include "core/platform/qt_window_ops.h"
#include "core/state/root_scope.h"
#include "core/storage/snapshot_store.h"
#include "core/window/double_click_guard.h"
#include "core/window/maximize_guard.h"
#include "core/window/tray_menu_state.h"
#include "core/window/window_shrink.h"
#include "core/window/window_visible_controller.h"
#include "features/auth/auth_controller.h"
#include "features/editor/presentation/editor_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_bridge.h"
#include "l10n/locale_controller.h"
#include "shared/theme/theme_bridge.h"
#include "shared/util/ip_city.h"
#include "shared/widgets/paced_incubation.h"

#include <QApplication>
#include <QEvent>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>

namespace quarn {

PlaygroundApp::PlaygroundApp(RootScope& scope, QObject* parent) : QObject(parent), _scope(scope) {
  // 1. Services without a view of their own get the one authenticated client here.
  HttpClient& http = authHttpProvider(_scope);
  cosReadUrlProvider(_scope).setClient(&http);
  ipCityProvider(_scope).setClient(&http);
  // 2. The MCP bridge exists from start-up.
  mcpBridgeProvider(_scope);
  // 3. Only the accent theme of the editor state re-themes the root.
  EditorController& editor = editorControllerProvider(_scope);
  ThemeBridge::instance()->setAccent(editor.state().appTheme);
  editor.watch(
      this, [](const EditorState& s) { return s.appTheme; },
      [](AppTheme theme) { ThemeBridge::instance()->setAccent(theme); });

  // The chosen language rebuilds the root, which refreshes globalL10n.
  localeProvider(_scope).watch(this, [this](const LocaleState&) { rebuild(); });
  rebuild();

  _authListener = std::make_unique<GlobalAuthListener>(_scope);
}

PlaygroundApp::~PlaygroundApp() = default;

void PlaygroundApp::startShell(QQuickWindow* window) {
  maximizeGuardProvider(_scope);
  windowVisibleProvider(_scope);
  trayMenuProvider(_scope).start(window);
  windowShrinkProvider(_scope);
}

void PlaygroundApp::rebuild() {
  const LocaleState chosen = localeProvider(_scope).state();
  const QString code =
      chosen ? canonicalLanguageCode(*chosen)
             : resolveSystemLocale(_scope.platform().systemLanguages ? _scope.platform().systemLanguages()
                                                                     : QStringList{});
  setGlobalL10n(lookupAppLocalizations(code == QLatin1String("zh") ? code : QStringLiteral("en")));
  L10nBridge::instance()->refresh();
}

bool PlaygroundApp::load(QQmlApplicationEngine& engine) {
  _scope.attach(&engine);
  engine.addImportPath(QStringLiteral("qrc:/"));
  installImageProviders(engine, _scope);
  installTextFamily();
  const QUrl main(QStringLiteral("qrc:/Quarn/Main.qml"));
  {
    // The root's own types load first. Then the likely first page's types load on the QML
    // loader thread while the root window is built, instead of after its first exposure with
    // the GUI thread waiting: the home screen's when a user's snapshots are on disk, else the
    // sign-in screen's. A wrong guess costs their memory, not time.
    const QQmlComponent rootTypes(&engine, main);
    const QString likely =
        snapshotStoreProvider(_scope).holdsAnyUser() ? QStringLiteral("/home") : QStringLiteral("/qrLogin");
    _firstPageTypes = new QQmlComponent(&engine, routerProvider(_scope).pageUrl(likely),
                                        QQmlComponent::Asynchronous, &engine);
    engine.load(main);
  }
  if (engine.rootObjects().isEmpty()) return false;

  // The window shell works on the root window from here on: the set-up options reach it
  // before its first show; the guard, the visibility flag, the tray and the parking follow it.
  // The tray waits for the first frame of a window that draws (the shell shows it).
  auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
  if (window) PacedIncubationController::install(engine, *window);
  // What a click brings under the pointer ignores the rest of its double click.
  if (window) new DoubleClickGuard(window);
  // The stack has no page yet: the first one is built when the window is first exposed, unless
  // the stored tokens are decided before and a navigation builds it.
  if (window) window->installEventFilter(this);
  auto* ops = dynamic_cast<QtWindowOps*>(_scope.platform().window.get());
  if (ops) ops->attach(window);
  startShell(ops ? window : nullptr);
  return true;
}

bool PlaygroundApp::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose) {
    auto* window = qobject_cast<QWindow*>(watched);
    if (window && window->isExposed()) {
      window->removeEventFilter(this);
      // Answers already in (the stored tokens' reads among them) are taken first: a start they
      // decide goes on before the frame, and its start screen is never built.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
      routerProvider(_scope).showFirstPage();
      // The first page holds its types from here on (a page built later finds them cached).
      if (_firstPageTypes) _firstPageTypes->deleteLater();
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace quarn
