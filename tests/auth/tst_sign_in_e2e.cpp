// End to end: the client, started against the stand-in service (a real quarn-standin process),
// signs in by the QR code on its own and lands on the home route.
#include "app/playground_app.h"
#include "app/router.h"
#include "core/config/device_info.h"
#include "core/platform/clock.h"
#include "core/state/root_scope.h"
#include "features/auth/auth_controller.h"
#include "test_platform.h"

#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using namespace quarn;

namespace {

// A port whose successor is free as well (the stand-in's WebSocket listens on port + 1).
quint16 freePortPair() {
  for (int attempt = 0; attempt < 20; ++attempt) {
    QTcpServer http;
    QTcpServer ws;
    if (!http.listen(QHostAddress::LocalHost, 0)) continue;
    const quint16 port = http.serverPort();
    if (port < 65535 && ws.listen(QHostAddress::LocalHost, port + 1)) return port;
  }
  return 0;
}

}  // namespace

class TestSignInEndToEnd : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void signsInByItselfAndReachesHome() {
    const quint16 port = freePortPair();
    QVERIFY(port != 0);
    QProcess standin;
    standin.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    standin.start(QStringLiteral(QUARN_STANDIN_PATH),
                  {QStringLiteral("--port"), QString::number(port), QStringLiteral("--qr-delay-ms"),
                   QStringLiteral("300")});
    QVERIFY(standin.waitForStarted());
    const auto listening = [port] {
      QTcpSocket probe;
      probe.connectToHost(QHostAddress::LocalHost, port);
      return probe.waitForConnected(200);
    };
    QTRY_VERIFY_WITH_TIMEOUT(listening() || standin.state() != QProcess::Running, 10000);
    QCOMPARE(standin.state(), QProcess::Running);

    DeviceInfoUtil::initFrom(QStringLiteral("device-e2e"), QStringLiteral("E2E-PC"), QStringLiteral("linux"),
                             QStringLiteral("Quarn"));
    test::TestPlatform tp;
    tp.env[QStringLiteral("QUARN_SERVICE_URL")] = QStringLiteral("http://127.0.0.1:%1").arg(port);
    Platform platform = tp.platform();
    platform.clock = std::make_shared<SystemClock>();  // the real 2 s poll interval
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
    standin.terminate();
    standin.waitForFinished(5000);
  }
};

QTEST_MAIN(TestSignInEndToEnd)
#include "tst_sign_in_e2e.moc"
