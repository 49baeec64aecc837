// Run profiles, device information and the service settings.
#include "core/config/app_profile.h"
#include "core/config/device_info.h"
#include "core/config/service_config.h"

#include <QtTest>

using namespace quarn;

// Checks how a raw profile name is reduced to an id, how that id marks stored names and device
// information, and how one service address yields the API and WebSocket addresses. The profile id
// and the device information are shared by the whole process, so a test that needs a certain state
// sets it first and cleanup() takes the id away afterwards. The functions with a _data partner run
// once per row of its table.
class TestConfig : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // Qt Test calls this after every test function and every data row, so an id set by one test
  // can't change the names the next one expects. The device information is not reset here.
  void cleanup() { AppProfile::setIdForTesting(QString()); }

  void profileId_data() {
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("id");
    QTest::newRow("absent") << QString() << "";
    QTest::newRow("blank") << "   "
                           << "";
    QTest::newRow("trimmed and lowered") << " Work Laptop! "
                                         << "worklaptop";
    QTest::newRow("twenty letters keep sixteen") << "abcdefghijklmnopqrst"
                                                 << "abcdefghijklmnop";
    // Letters outside ASCII are dropped, not transcribed, so such a name ends as the empty id, the
    // same as no profile.
    QTest::newRow("chinese only") << QString::fromUtf8("工作电脑") << "";
    QTest::newRow("punctuation only") << "***"
                                      << "";
    QTest::newRow("dash and underscore kept") << "Dev_Box-2"
                                              << "dev_box-2";
    // Seventeen letters with dots between them: cutting to sixteen characters first would leave
    // only "abcdefgh" after the filter, so the expected "abcdefghijklmnop" holds the filter to run
    // before the cut.
    QTest::newRow("sixteen counted after filtering") << "a.b.c.d.e.f.g.h.i.j.k.l.m.n.o.p.q"
                                                     << "abcdefghijklmnop";
  }
  void profileId() {
    QFETCH(QString, raw);
    QFETCH(QString, id);
    QCOMPARE(AppProfile::sanitize(raw), id);
  }

  void scopedNamesFollowTheProfile() {
    AppProfile::setIdForTesting(QString());
    QCOMPARE(AppProfile::scoped(QStringLiteral("access_token")), QStringLiteral("access_token"));
    QCOMPARE(AppProfile::titleSuffix(), QString());
    AppProfile::setIdForTesting(QStringLiteral("worklaptop"));
    QCOMPARE(AppProfile::scoped(QStringLiteral("access_token")), QStringLiteral("access_token@worklaptop"));
    QCOMPARE(QStringLiteral("Quarn") + AppProfile::titleSuffix(), QString::fromUtf8("Quarn · worklaptop"));
  }

  // Only the id and the name take the profile mark ("X1" becomes "X1@a"); platform and product
  // name stay bare. The reset comes first so that the empty-id check doesn't depend on which tests
  // ran before.
  void deviceInfoIsScopedByProfile() {
    DeviceInfoUtil::resetForTesting();
    QCOMPARE(DeviceInfoUtil::current().deviceId, QString());
    AppProfile::setIdForTesting(QStringLiteral("a"));
    DeviceInfoUtil::initFrom(QStringLiteral("X1"), QStringLiteral("PC"), QStringLiteral("Windows"),
                             QStringLiteral("Windows 11 Pro"));
    QCOMPARE(DeviceInfoUtil::current().deviceId, QStringLiteral("X1@a"));
    QCOMPARE(DeviceInfoUtil::current().deviceName, QString::fromUtf8("PC · a"));
    QCOMPARE(DeviceInfoUtil::current().platform, QStringLiteral("Windows"));
    QCOMPARE(DeviceInfoUtil::current().productName, QStringLiteral("Windows 11 Pro"));
  }

  // Reads the machine the test runs on, so it can only ask for non-empty values.
  void realDeviceInfoIsNeverEmpty() {
    DeviceInfoUtil::init();
    QVERIFY(!DeviceInfoUtil::current().deviceId.isEmpty());
    QVERIFY(!DeviceInfoUtil::current().platform.isEmpty());
  }

  void serviceSettings_data() {
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QString>("apiBase");
    QTest::addColumn<QString>("webSocket");
    QTest::newRow("https, standard port") << "https://api.quarn.test"
                                          << "https://api.quarn.test/api/v1"
                                          << "wss://api.quarn.test/ws";
    // The trailing slash must go before "/api/v1" is added, and the WebSocket address drops 8443
    // altogether, whereas the plain row below turns 8080 into 8081.
    QTest::newRow("https, other port has no port") << "https://api.quarn.test:8443/"
                                                   << "https://api.quarn.test:8443/api/v1"
                                                   << "wss://api.quarn.test/ws";
    QTest::newRow("plain takes port plus one") << "http://localhost:8080"
                                               << "http://localhost:8080/api/v1"
                                               << "ws://localhost:8081/ws";
  }
  void serviceSettings() {
    QFETCH(QString, endpoint);
    QFETCH(QString, apiBase);
    QFETCH(QString, webSocket);
    // The lookup stands in for the environment and gives a null string for every other name, so
    // variables set on the machine can't leak into the result.
    const ServiceConfig c = ServiceConfig::fromEnvironment([&](const QString& name) {
      return name == QLatin1String("QUARN_SERVICE_URL") ? endpoint : QString();
    });
    QCOMPARE(c.apiBase(), apiBase);
    QCOMPARE(c.webSocketUrl().toString(), webSocket);
  }

  void defaultsApplyWithoutEnvironment() {
    const ServiceConfig c = ServiceConfig::fromEnvironment([](const QString&) { return QString(); });
    // Compared with the build's own macros, so the test holds for whatever defaults the build was
    // given.
    QCOMPARE(c.endpoint, QStringLiteral(QUARN_DEFAULT_SERVICE_URL));
    QCOMPARE(c.ossHostSuffix, QStringLiteral(QUARN_DEFAULT_OSS_HOST_SUFFIX));
  }
};

QTEST_GUILESS_MAIN(TestConfig)
#include "tst_config.moc"
