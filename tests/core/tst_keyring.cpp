// The platform's secure store for real: QtKeychain over the Secret Service of a D-Bus session
// (run under tools/with-keyring.sh). Without a reachable Secret Service the test skips on a
// developer machine and fails in CI.
#include "core/platform/keychain_secure_store.h"
#include "core/platform/secure_store.h"
#include "core_test_util.h"

#include <QUuid>
#include <QtTest>

using namespace quarn;
using namespace quarn::test;

class TestKeyring : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase() {
    QString problem;
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
      problem = QStringLiteral("no D-Bus session");
    } else {
      try {
        await(KeychainSecureStore(QStringLiteral("Quarn test")).read(QStringLiteral("probe")));
      } catch (const StoreError& e) {
        problem = QString::fromUtf8(e.what());
      }
    }
    if (problem.isEmpty()) return;
    const QString message = QStringLiteral(
                                "Secret Service unreachable (%1); run under "
                                "dbus-run-session -- bash tools/with-keyring.sh")
                                .arg(problem);
    if (qEnvironmentVariable("CI") == QLatin1String("true")) QFAIL(qPrintable(message));
    QSKIP(qPrintable(message));
  }

  void valuesRoundTripThroughTheSecretService() {
    const QString key = QStringLiteral("quarn-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString token = QStringLiteral("eyJ.令牌.sig-") + QString(300, u'x');
    KeychainSecureStore store(QStringLiteral("Quarn test"));
    QCOMPARE(await(store.read(key)), std::nullopt);
    await(store.write(key, token));
    QCOMPARE(await(store.read(key)), token);
    await(store.write(key, QStringLiteral("second")));
    // A separate store, as after a restart, reads what the first one wrote.
    QCOMPARE(await(KeychainSecureStore(QStringLiteral("Quarn test")).read(key)), QStringLiteral("second"));
    await(store.remove(key));
    QCOMPARE(await(store.read(key)), std::nullopt);
    await(store.remove(key));  // removing what is gone is not an error
  }

  void theSystemStoreKeepsItsCopyInStep() {
    const QString key = QStringLiteral("quarn-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const std::shared_ptr<SecureStore> store = makeSystemSecureStore();
    await(store->write(key, QStringLiteral("v1")));
    QCOMPARE(await(store->read(key)), QStringLiteral("v1"));
    QCOMPARE(await(KeychainSecureStore().read(key)), QStringLiteral("v1"));
    await(store->remove(key));
    QCOMPARE(await(KeychainSecureStore().read(key)), std::nullopt);
    QCOMPARE(await(store->read(key)), std::nullopt);
  }
};

QTEST_GUILESS_MAIN(TestKeyring)
#include "tst_keyring.moc"
