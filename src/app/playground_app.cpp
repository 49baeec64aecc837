#include "app/playground_app.h"

#include "app/global_auth_listener.h"
#include "app/router.h"
#include "core/bridge/mcp_bridge.h"
#include "core/http/http_client.h"
#include "core/media/cache_image_provider.h"
#include "core/media/cos_read_url.h"
#include "core/media/quarn_image_cache.h"
#include "core/state/root_scope.h"
#include "features/auth/auth_controller.h"
#include "features/editor/presentation/editor_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_bridge.h"
#include "l10n/locale_controller.h"
#include "shared/theme/theme_bridge.h"
#include "shared/util/ip_city.h"

#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QQmlApplicationEngine>
#include <QSystemTrayIcon>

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
  // CacheImage loads through the disk cache; the engine owns the provider.
  engine.addImageProvider(QLatin1String(CacheImageProvider::kName),
                          new CacheImageProvider(quarnImageCacheProvider(_scope)));
  engine.load(QUrl(QStringLiteral("qrc:/Quarn/Main.qml")));
  if (engine.rootObjects().isEmpty()) return false;

  // Minimal tray until the window shell lands: show the window, or exit at once.
  if (QSystemTrayIcon::isSystemTrayAvailable()) {
    _tray = std::make_unique<QSystemTrayIcon>(QIcon(QStringLiteral(":/assets/tray/tray_icon.png")));
    auto* menu = new QMenu;
    QObject* window = engine.rootObjects().first();
    connect(menu->addAction(tr2(QStringLiteral("Show"), QStringLiteral("显示"))), &QAction::triggered, window,
            [window] { QMetaObject::invokeMethod(window, "showNormal"); });
    menu->addSeparator();
    connect(menu->addAction(tr2(QStringLiteral("Exit"), QStringLiteral("退出"))), &QAction::triggered, qApp,
            [] { QCoreApplication::exit(0); });
    _tray->setContextMenu(menu);
    connect(_tray.get(), &QSystemTrayIcon::activated, window, [window](QSystemTrayIcon::ActivationReason r) {
      if (r == QSystemTrayIcon::Trigger) QMetaObject::invokeMethod(window, "showNormal");
    });
    _tray->show();
  }
  return true;
}

}  // namespace quarn
