// End to end: the client, started against the stand-in service (a real quarn-standin process),
// signs in by the QR code on its own and lands on the home route.
#include "app/playground_app.h"
#include "app/router.h"
#include "core/config/device_info.h"
#include "core/platform/clock.h"
#include "core/state/root_scope.h"
#include "features/auth/auth_controller.h"
#include "standin_process.h"
#include "test_platform.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QtTest>

using namespace quarn;

class TestSignInEndToEnd : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void signsInByItselfAndReachesHome() {
    test::StandinProcess standin(QStringLiteral(QUARN_STANDIN_PATH),
                                 {QStringLiteral("--qr-delay-ms"), QStringLiteral("300")});
    QVERIFY(standin.port != 0);

    test::TestPlatform tp;
    Platform platform = test::clientPlatformFor(tp, standin);  // the real 2 s poll interval
    {
      RootScope scope(platform);
      PlaygroundApp root(scope);
      QQmlApplicationEngine engine;
      QVERIFY(root.load(engine));
      Router& router = routerProvider(scope);

      // Nothing stored: the start screen hands over to the sign-in screen, whose code the
      // stand-in "scans" and confirms.
      QTRY_COMPARE_WITH_TIMEOUT(router.location(), QStringLiteral("/qrLogin"), 10000);
      QTRY_COMPARE_WITH_TIMEOUT(router.location(), QStringLiteral("/home"), 20000);
      QVERIFY(authControllerProvider(scope).signedIn());
      QVERIFY(!tp.secureStore->values.value(QStringLiteral("access_token")).isEmpty());
      QCOMPARE(tp.secureStore->values.value(QStringLiteral("user_id")), QStringLiteral("1001"));

      auto* stack = qobject_cast<QQuickItem*>(router.navigator());
      QVERIFY(stack);
      QTRY_COMPARE(stack->property("currentItem").value<QQuickItem*>()->property("routePath").toString(),
                   QStringLiteral("/home"));
    }
  }
};

QTEST_MAIN(TestSignInEndToEnd)
#include "tst_sign_in_e2e.moc"
