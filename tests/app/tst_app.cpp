// The root view: the window it opens, the first route it settles on, and language and theme
// changes reaching bindings that are already on screen.
#include "../home/home_view.h"
#include "app/playground_app.h"
#include "app/resource_image_provider.h"
#include "app/router.h"
#include "core/config/app_profile.h"
#include "core/platform/tray_icon.h"
#include "core/state/root_scope.h"
#include "core/window/tray_menu_state.h"
#include "fake_window.h"
#include "features/auth/auth_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/locale_controller.h"
#include "shared/theme/theme_bridge.h"
#include "shared/widgets/shared_views.h"
#include "test_platform.h"

#include <qpa/qwindowsysteminterface.h>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace quarn;

namespace {

// The file names of the image format plugins mapped into this process.
QSet<QString> imagePlugins() {
  QSet<QString> names;
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly)) return names;
  for (const QByteArray& line : maps.readAll().split('\n')) {
    const qsizetype at = line.indexOf("/imageformats/");
    if (at >= 0) names.insert(QString::fromLatin1(line.mid(at + 14)));
  }
  return names;
}

}  // namespace

class TestApp : public QObject {
  Q_OBJECT

  struct Root {
    test::TestPlatform tp;
    std::unique_ptr<RootScope> scope;
    std::unique_ptr<PlaygroundApp> app;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow* window = nullptr;

    explicit Root(QStringList languages = {QStringLiteral("en-US")}, QString savedLocale = QString(),
                  std::chrono::milliseconds tokenLatency = {}) {
      tp.systemLanguages = std::move(languages);
      tp.secureStore->readLatency = tokenLatency;
      if (!savedLocale.isEmpty()) tp.prefs->values[QLatin1String(LocaleController::kKey)] = savedLocale;
      scope = std::make_unique<RootScope>(tp.platform());
      app = std::make_unique<PlaygroundApp>(*scope);
      engine = std::make_unique<QQmlApplicationEngine>();
      if (app->load(*engine)) window = qobject_cast<QQuickWindow*>(engine->rootObjects().value(0));
    }
    ~Root() {
      engine.reset();
      app.reset();
      scope.reset();
      setGlobalL10n(nullptr);
    }
  };

 private Q_SLOTS:
  void cleanup() { AppProfile::setIdForTesting(QString()); }

  // The splash and the sign-in screen draw without any image format plugin (a "qrc:" image
  // source makes Qt Quick load all of them). First, before another test loads one.
  void signedOutStartLoadsNoImagePlugin() {
    Root root;
    QVERIFY(root.window);
    QTRY_COMPARE(routerProvider(*root.scope).location(), QStringLiteral("/qrLogin"));
    QCOMPARE(imagePlugins(), QSet<QString>());
  }

  // The tray icon holds every size of its .ico, read by the one plugin of that format; a
  // missing file gives no icon and loads no plugin either.
  void trayIconReadsOnlyItsFormat() {
    QtTrayIcon tray;
    tray.setIconFile(QStringLiteral(QUARN_TRAY_ICON ".missing.ico"));
    QVERIFY(tray.icon().isNull());
    QCOMPARE(imagePlugins(), QSet<QString>());
    tray.setIconFile(QStringLiteral(QUARN_TRAY_ICON));
    QCOMPARE(tray.icon().availableSizes().size(), 8);
    QCOMPARE(imagePlugins(), QSet<QString>{QStringLiteral("libqico.so")});
  }

  // Resource pictures come at their own size or fitted inside a smaller box, never enlarged.
  void resourcePictureSizes_data() {
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("own size") << QSize() << QSize(128, 128);
    QTest::newRow("larger box") << QSize(176, 176) << QSize(128, 128);
    QTest::newRow("smaller box") << QSize(64, 64) << QSize(64, 64);
    QTest::newRow("wide box") << QSize(100, 40) << QSize(40, 40);
  }
  void resourcePictureSizes() {
    QFETCH(QSize, requested);
    QFETCH(QSize, expected);
    ResourceImageProvider provider;
    QSize own;
    const QImage image = provider.requestImage(QStringLiteral("assets/tray/tray_icon.png"), &own, requested);
    QCOMPARE(own, QSize(128, 128));
    QCOMPARE(image.size(), expected);
    QVERIFY(provider.requestImage(QStringLiteral("assets/tray/none.png"), &own, requested).isNull());
  }

  void opensOneFramelessFixedWindow() {
    Root root;
    QVERIFY(root.window);
    QCOMPARE(root.window->title(), QStringLiteral("Quarn"));
    QCOMPARE(root.window->size(), QSize(508, 438));
    QCOMPARE(root.window->minimumSize(), QSize(508, 438));
    QCOMPARE(root.window->maximumSize(), QSize(508, 438));
    QVERIFY(root.window->flags().testFlag(Qt::FramelessWindowHint));
  }

  void titleCarriesTheProfile() {
    AppProfile::setIdForTesting(AppProfile::sanitize(QStringLiteral(" Work Laptop! ")));
    Root root;
    QVERIFY(root.window);
    QCOMPARE(root.window->title(), QString::fromUtf8("Quarn · worklaptop"));
  }

  // Stored tokens whose answer is in when the window is first exposed decide the start before
  // its first frame: the sign-in page is the first page built, the start screen never.
  void decidedStartBuildsNoStartScreen() {
    Root root;
    QVERIFY(root.window);
    Router& router = routerProvider(*root.scope);
    QSignalSpy replaced(&router, &Router::replaced);
    root.window->show();  // the test platform's window shell does not show it
    // The exposure is handled now, before the answers waiting in the event queue.
    QWindowSystemInterface::flushWindowSystemEvents();
    QVERIFY(root.window->isExposed());
    QTRY_COMPARE(router.location(), QStringLiteral("/qrLogin"));
    QVERIFY(!replaced.isEmpty());
    for (const QList<QVariant>& call : replaced)
      QCOMPARE(call.at(0).toUrl(), router.pageUrl(QStringLiteral("/qrLogin")));
  }

  // The window's first frame while the stored tokens are still read shows the start screen (the
  // root view builds it when the window is first exposed); the answer then goes on to sign-in.
  void slowStoredTokensShowTheStartScreenFirst() {
    Root root(QStringList{QStringLiteral("en-US")}, QString(), std::chrono::milliseconds(1500));
    QVERIFY(root.window);
    root.window->show();  // the test platform's window shell does not show it
    QVERIFY(QTest::qWaitForWindowExposed(root.window));
    Router& router = routerProvider(*root.scope);
    QObject* navigator = router.navigator();
    QVERIFY(navigator);
    const auto shown = [&] {
      auto* page = navigator->property("currentItem").value<QObject*>();
      return page ? page->property("routePath").toString() : QString();
    };
    QCOMPARE(authControllerProvider(*root.scope).userLoginStatus(), UserLoginStatus::initial);
    QCOMPARE(shown(), QStringLiteral("/splash"));
    QTRY_COMPARE_WITH_TIMEOUT(shown(), QStringLiteral("/qrLogin"), 10000);
  }

  void signedOutStartSettlesOnTheSignInRoute() {
    Root root;
    Router& router = routerProvider(*root.scope);
    QTRY_COMPARE(router.location(), QStringLiteral("/qrLogin"));
    auto* stack = root.window->findChild<QQuickItem*>(QString(), Qt::FindChildrenRecursively);
    QVERIFY(stack);
    QObject* navigator = router.navigator();
    QVERIFY(navigator);
    QTRY_COMPARE(navigator->property("currentItem").value<QObject*>()->property("routePath").toString(),
                 QStringLiteral("/qrLogin"));
    QCOMPARE(navigator->property("depth").toInt(), 1);
  }

  void languageChangeReachesBindingsAndGlobalL10n() {
    Root root(QStringList{QStringLiteral("fr-FR")});  // French system: English texts
    QVERIFY(root.window);
    QVERIFY(globalL10n());
    QCOMPARE(globalL10n()->localeName(), QStringLiteral("en"));
    QQmlComponent component(root.engine.get());
    component.setData("import QtQuick\nimport Quarn\nText { text: L10n.t(\"Settings\", \"设置\") }", QUrl());
    std::unique_ptr<QObject> text(component.create());
    QVERIFY2(text, qPrintable(component.errorString()));
    QCOMPARE(text->property("text").toString(), QStringLiteral("Settings"));

    localeProvider(*root.scope).setLocale(QStringLiteral("zh"));
    QCOMPARE(globalL10n()->localeName(), QStringLiteral("zh"));
    QCOMPARE(text->property("text").toString(), QStringLiteral("设置"));
    QCOMPARE(tr2(QStringLiteral("Exit"), QStringLiteral("退出")), QStringLiteral("退出"));

    localeProvider(*root.scope).setLocale(std::nullopt);  // back to the system language
    QCOMPARE(text->property("text").toString(), QStringLiteral("Settings"));
  }

  // With a window that draws, the tray icon and its menu wait for that window's first frame.
  void trayWaitsForTheFirstFrame() {
    test::TestPlatform tp;
    RootScope scope(tp.platform());
    QQuickWindow window;
    window.resize(60, 40);
    trayMenuProvider(scope).start(&window);
    QCoreApplication::processEvents();
    QVERIFY(!tp.tray->shown);
    QCOMPARE(tp.tray->menuBuilds, 0);
    window.show();
    QTRY_VERIFY(tp.tray->shown);
    QCOMPARE(tp.tray->menuBuilds, 1);
    QCOMPARE(tp.tray->rows().last(), QStringLiteral("Exit"));
  }

  // The tray speaks the saved language from its first build, and follows later changes.
  void trayFollowsTheSavedLanguage_data() {
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("exitRow");
    QTest::newRow("English saved on a Chinese system") << "zh-CN"
                                                       << "en"
                                                       << "Quarn"
                                                       << "Exit";
    QTest::newRow("Chinese saved on an English system") << "en-US"
                                                        << "zh"
                                                        << "澜栖舍"
                                                        << "退出程序";
    QTest::newRow("no choice, Chinese system") << "zh-CN"
                                               << ""
                                               << "澜栖舍"
                                               << "退出程序";
  }
  void trayFollowsTheSavedLanguage() {
    QFETCH(QString, system);
    QFETCH(QString, saved);
    Root root(QStringList{system}, saved);
    QVERIFY(root.window);
    test::FakeTray& tray = *root.tp.tray;
    const int buildsBefore = tray.menuBuilds;
    QTRY_VERIFY(tray.shown);
    QTEST(tray.toolTip, "toolTip");
    QTEST(tray.rows().last(), "exitRow");
    // Built once the language was known, not first in the other one.
    QCOMPARE(tray.menuBuilds - buildsBefore, 1);

    const bool chinese = tray.toolTip != QLatin1String("Quarn");
    localeProvider(*root.scope).setLocale(chinese ? QStringLiteral("en") : QStringLiteral("zh"));
    QCOMPARE(tray.toolTip, chinese ? QStringLiteral("Quarn") : QStringLiteral("澜栖舍"));
    QCOMPARE(tray.rows().last(), chinese ? QStringLiteral("Exit") : QStringLiteral("退出程序"));
    QCOMPARE(tray.rows().value(4), chinese ? QStringLiteral("Switch account") : QStringLiteral("切换账号"));
  }

  void accentChangeRethemesBoundColours() {
    Root root;
    QQmlComponent component(root.engine.get());
    component.setData("import QtQuick\nimport Quarn\nRectangle { color: Theme.primary }", QUrl());
    std::unique_ptr<QObject> rect(component.create());
    QVERIFY2(rect, qPrintable(component.errorString()));
    QCOMPARE(rect->property("color").value<QColor>(), QColor(0x58, 0x56, 0xD6));
    ThemeBridge::instance()->setAccent(AppTheme::green);
    // The theme animates to the new accent.
    QTRY_COMPARE(rect->property("color").value<QColor>(), QColor(0x1C, 0x9C, 0x8B));
    QCOMPARE(ThemeBridge::instance()->accentName(), QStringLiteral("AppTheme.green"));
    ThemeBridge::instance()->setAccent(AppTheme::purple);
  }

  // Dialogs and their dims cover the card only, not the shadow margin around it.
  void popupsOpenOverTheCard() {
    Root root;
    QVERIFY(root.window);
    root.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(root.window));
    SharedViews shared;
    SharedViews* views = &shared;
    auto* card = root.window->findChild<QQuickItem*>(QStringLiteral("chromeBody"));
    QVERIFY(card);
    QCOMPARE(views->popupHost(root.window->contentItem()), card);
    const QRectF cardRect = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
    QCOMPARE(cardRect, QRectF(24, 24, 460, 390));

    views->showConfirmationDialog(root.window->contentItem(), QStringLiteral("Leave?"), QJSValue(),
                                  QStringLiteral("Title"));
    QObject* dialog = nullptr;
    QTRY_VERIFY((dialog = card->findChild<QObject*>(QStringLiteral("confirmationDialog"))));
    QTRY_VERIFY(dialog->property("opened").toBool());
    auto* box = dialog->property("contentItem").value<QQuickItem*>();
    QVERIFY(box);
    QVERIFY(cardRect.contains(box->mapRectToScene(QRectF(0, 0, box->width(), box->height()))));
    // The dim: its drawn area is the card, with the card's corners.
    QQuickItem* area = nullptr;
    QTRY_VERIFY((area = test::findItem(root.window->contentItem(), QStringLiteral("barrierArea"))));
    QCOMPARE(area->mapRectToScene(QRectF(0, 0, area->width(), area->height())), cardRect);
    QCOMPARE(area->property("radius").toReal(), 8.0);
  }
};

QTEST_MAIN(TestApp)
#include "tst_app.moc"
