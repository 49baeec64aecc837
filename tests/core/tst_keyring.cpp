// The platform's secure store for real: QtKeychain over the Secret Service of a D-Bus session
// (run under tools/with-keyring.sh). Without a reachable Secret Service the test skips on a
// developer machine and fails in CI.
#include "core/auth/auth_storage.h"
#include "core/config/app_profile.h"
#include "core/platform/keychain_secure_store.h"
#include "core/platform/secure_store.h"
#include "core_test_util.h"
#include "secret_service_check.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QUuid>
#include <QtTest>

using namespace quarn;
using namespace quarn::test;

class TestKeyring : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase() {
    KeychainSecureStore probe(QStringLiteral("Quarn test"));
    QUARN_REQUIRE_SECRET_SERVICE(probe, QStringLiteral("probe"));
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

  // A job goes on while the asking thread is busy, without a turn of its event loop; the answer
  // comes back to the asking thread once its loop turns.
  void jobsRunWhileTheAskingThreadIsBusy() {
    const QString key = QStringLiteral("quarn-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    KeychainSecureStore store(QStringLiteral("Quarn test"));
    await(store.write(key, QStringLiteral("busy")));
    const int before = KeychainSecureStore::finishedJobs();
    QCoro::Task<std::optional<QString>> reading = store.read(key);
    QDeadlineTimer deadline(20000);
    while (KeychainSecureStore::finishedJobs() == before && !deadline.hasExpired())
      QThread::yieldCurrentThread();
    QCOMPARE(KeychainSecureStore::finishedJobs(), before + 1);
    QVERIFY(!reading.isReady());
    QCOMPARE(await(std::move(reading)), QStringLiteral("busy"));
    await(store.remove(key));
  }

  void tokensRoundTripThroughTheSystemStore() {
    // A profile of its own keeps the keys apart from any other run.
    AppProfile::setIdForTesting(QStringLiteral("t") + QUuid::createUuid().toString(QUuid::Id128).left(12));
    const QString access = QStringLiteral("eyJhbGciOi.eyJleHAiOjE3.c2ln");
    AuthStorage storage(makeSystemSecureStore());
    await(storage.writeTokens(access, QStringLiteral("r1"), QStringLiteral("u1")));
    await(storage.writeTokens(access, QStringLiteral("r2")));
    // A new store, as after a restart, reads from the Secret Service itself.
    AuthStorage restarted(std::make_shared<KeychainSecureStore>());
    QCOMPARE(await(restarted.readAccess()), access);
    QCOMPARE(await(restarted.readRefresh()), QStringLiteral("r2"));
    QCOMPARE(await(restarted.readUserId()), QStringLiteral("u1"));
    await(storage.clear());
    QCOMPARE(await(restarted.readAccess()), std::nullopt);
    QCOMPARE(await(restarted.readRefresh()), std::nullopt);
    QCOMPARE(await(restarted.readUserId()), std::nullopt);
    QCOMPARE(await(storage.readAccess()), std::nullopt);
    AppProfile::setIdForTesting(QString());
  }
};

QTEST_GUILESS_MAIN(TestKeyring)
#include "tst_keyring.moc"
