// The set-up main runs around creating the application object.
#include "app/start_up.h"
#include "app/window_title.h"
#include "core/config/device_info.h"

#include <QGuiApplication>
#include <QQuickStyle>
#include <QtTest>

using namespace quarn;

namespace {

// A Qt message handler is a plain function pointer with no room for captured state, so the target
// list is reached through this global. While it is null, capture drops messages.
QStringList* capturedLines = nullptr;

void capture(QtMsgType, const QMessageLogContext&, const QString& message) {
  if (capturedLines) capturedLines->append(message);
}

}  // namespace

class TestStartUp : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // Lines logged through Qt after the preamble reach the earlier handler masked.
  void preambleMasksLogLines() {
    // Has to come before prepareProcess, which then finds capture as the earlier handler and
    // passes masked lines on to it. Installed afterwards, capture would replace the masking
    // handler and record the raw text.
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    prepareProcess();
    QStringList lines;
    capturedLines = &lines;
    qWarning().noquote() << "Authorization: Bearer x";
    qDebug().noquote() << "connect ws://h/ws?token=abc.def&x=1";
    // The list is a local, so the pointer is cleared before it goes out of scope.
    capturedLines = nullptr;
    // Also takes off the handler that prepareProcess left installed.
    qInstallMessageHandler(previous);
    QCOMPARE(lines, (QStringList{"Authorization: Bearer ***", "connect ws://h/ws?token=***&x=1"}));
  }

  void applicationIsConfigured() {
    DeviceInfoUtil::resetForTesting();
    configureApplication();
    readDeviceFacts();
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Quarn"));
    QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Quarn"));
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral(QUARN_VERSION));
    QCOMPARE(QGuiApplication::applicationDisplayName(), windowTitle());
    QVERIFY(!QGuiApplication::quitOnLastWindowClosed());
    QCOMPARE(QQuickStyle::name(), QStringLiteral("Basic"));
    QVERIFY(!DeviceInfoUtil::current().deviceId.isEmpty());
  }
};

QTEST_MAIN(TestStartUp)
#include "tst_start_up.moc"
