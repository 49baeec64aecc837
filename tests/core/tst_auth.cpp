// The token store, the write-through secure-store copy and the token refresher's rules.
#include "core/auth/auth_storage.h"
#include "core/auth/log_masking.h"
#include "core/auth/token_refresher.h"
#include "core/config/app_profile.h"
#include "core/http/service_http_client.h"
#include "core/platform/cached_secure_store.h"
#include "core_test_util.h"
#include "fake_service.h"
#include "fake_stores.h"
#include "manual_clock.h"

#include <QtTest>

using namespace quarn;
using namespace quarn::test;

namespace {

// Logs every call in order ("write access_token=a") over a fake store.
class RecordingStore final : public SecureStore {
 public:
  QCoro::Task<std::optional<QString>> read(QString key) override {
    log.append(QStringLiteral("read ") + key);
    return inner.read(key);
  }
  QCoro::Task<void> write(QString key, QString value) override {
    log.append(QStringLiteral("write %1=%2").arg(key, value));
    return inner.write(key, value);
  }
  QCoro::Task<void> remove(QString key) override {
    log.append(QStringLiteral("remove ") + key);
    return inner.remove(key);
  }
  FakeSecureStore inner;
  QStringList log;
};

const QString kRefreshPath = QStringLiteral("/api/v1/auth/refresh-token");

// Sits below the masking handler and collects what reaches it.
QStringList* capturedLines = nullptr;
QtMessageHandler testHandler = nullptr;
void capture(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (capturedLines) {
    capturedLines->append(message);
  } else if (testHandler) {
    testHandler(type, context, message);
  }
}

}  // namespace

class TestAuth : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void cleanup() { AppProfile::setIdForTesting(QString()); }

  void tokensAreWrittenAndClearedInOrderUnderScopedKeys() {
    AppProfile::setIdForTesting(QStringLiteral("work"));
    auto store = std::make_shared<RecordingStore>();
    AuthStorage storage(store);
    await(storage.writeTokens(QStringLiteral("a1"), QStringLiteral("r1"), QStringLiteral("u1")));
    await(storage.writeTokens(QStringLiteral("a2"), QStringLiteral("r2"), QString()));
    await(storage.writeTokens(QStringLiteral("a3"), QStringLiteral("r3")));
    QCOMPARE(await(storage.readUserId()), QStringLiteral("u1"));
    await(storage.clear());
    QCOMPARE(
        store->log,
        QStringList({"write access_token@work=a1", "write refresh_token@work=r1", "write user_id@work=u1",
                     "write access_token@work=a2", "write refresh_token@work=r2",
                     "write access_token@work=a3", "write refresh_token@work=r3", "read user_id@work",
                     "remove access_token@work", "remove refresh_token@work", "remove user_id@work"}));
    QVERIFY(store->inner.values.isEmpty());
    QCOMPARE(await(storage.readAccess()), std::nullopt);
  }

  void cachedStoreReadsThroughOnce() {
    auto inner = std::make_shared<FakeSecureStore>();
    inner->values.insert(QStringLiteral("k"), QStringLiteral("v"));
    CachedSecureStore cached(inner);
    QCOMPARE(await(cached.read(QStringLiteral("k"))), QStringLiteral("v"));
    QCOMPARE(await(cached.read(QStringLiteral("k"))), QStringLiteral("v"));
    QCOMPARE(await(cached.read(QStringLiteral("missing"))), std::nullopt);
    QCOMPARE(await(cached.read(QStringLiteral("missing"))), std::nullopt);
    QCOMPARE(inner->reads, 2);

    await(cached.write(QStringLiteral("k"), QStringLiteral("w")));
    QCOMPARE(await(cached.read(QStringLiteral("k"))), QStringLiteral("w"));
    await(cached.remove(QStringLiteral("k")));
    QCOMPARE(await(cached.read(QStringLiteral("k"))), std::nullopt);
    QCOMPARE(inner->reads, 2);

    // A failed write leaves no copy: the next read asks the store again and sees what it holds.
    inner->failing = true;
    QVERIFY_THROWS_EXCEPTION(StoreError, await(cached.write(QStringLiteral("k"), QStringLiteral("x"))));
    QVERIFY_THROWS_EXCEPTION(StoreError, await(cached.read(QStringLiteral("k"))));
    inner->failing = false;
    QCOMPARE(await(cached.read(QStringLiteral("k"))), std::nullopt);
  }

  void expiryTest_data() {
    QTest::addColumn<QString>("token");
    QTest::addColumn<bool>("expiring");
    const qint64 now = ManualClock().now().toSecsSinceEpoch();
    const auto withPayload = [](const QByteArray& payload) {
      return QStringLiteral("h.%1.s").arg(
          QString::fromLatin1(payload.toBase64(QByteArray::Base64UrlEncoding)));
    };
    QTest::newRow("59 s left") << makeJwt(now + 59) << true;
    QTest::newRow("60 s left") << makeJwt(now + 60) << false;
    QTest::newRow("already expired") << makeJwt(now - 5) << true;
    QTest::newRow("fractional exp truncated")
        << withPayload("{\"exp\":" + QByteArray::number(now + 59) + ".9}") << true;
    QTest::newRow("padded Base64") << withPayload("{\"exp\":" + QByteArray::number(now) + "}") << true;
    QTest::newRow("two parts") << makeJwt(now).section(u'.', 0, 1) << false;
    QTest::newRow("four parts") << makeJwt(now) + QStringLiteral(".x") << false;
    QTest::newRow("no exp") << withPayload("{\"sub\":1}") << false;
    QTest::newRow("exp as text") << withPayload("{\"exp\":\"1\"}") << false;
    QTest::newRow("not an object") << withPayload("[1]") << false;
    QTest::newRow("not JSON") << withPayload("exp") << false;
    QTest::newRow("not Base64") << QStringLiteral("a.!!!.c") << false;
    QTest::newRow("empty") << QString() << false;
  }
  void expiryTest() {
    QFETCH(QString, token);
    QFETCH(bool, expiring);
    TokenRefresher refresher(AuthStorage(std::make_shared<FakeSecureStore>()),
                             std::make_shared<ManualClock>(),
                             QUrl(QStringLiteral("http://127.0.0.1:1/api/v1")));
    QCOMPARE(refresher._expiringSoon(token), expiring);
  }

  void refreshAnswers_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("storedRefresh");  // "" stores none
    QTest::addColumn<QString>("outcome");        // renewed, refused, failed
    QTest::addColumn<QStringList>("after");      // access, refresh, user id
    QTest::addColumn<int>("posts");

    const QStringList untouched{"old", "r1", "u1"};
    QTest::newRow("full answer") << 200
                                 << QByteArray(R"({"access_token":"a2","refresh_token":"r2","user_id":"u2"})")
                                 << "r1"
                                 << "renewed" << QStringList{"a2", "r2", "u2"} << 1;
    QTest::newRow("numeric user id") << 200 << QByteArray(R"({"access_token":"a2","user_id":77})") << "r1"
                                     << "renewed" << QStringList{"a2", "r1", "77"} << 1;
    QTest::newRow("no refresh token keeps the old one")
        << 200 << QByteArray(R"({"access_token":"a2"})") << "r1"
        << "renewed" << QStringList{"a2", "r1", "u1"} << 1;
    QTest::newRow("empty user id keeps the stored one")
        << 200 << QByteArray(R"({"access_token":"a2","user_id":""})") << "r1"
        << "renewed" << QStringList{"a2", "r1", "u1"} << 1;
    QTest::newRow("201 counts as failed") << 201 << QByteArray(R"({"access_token":"a2"})") << "r1"
                                          << "refused" << untouched << 1;
    QTest::newRow("401") << 401 << QByteArray(R"({"code":401,"reason":"invalid_refresh_token"})") << "r1"
                         << "refused" << untouched << 1;
    QTest::newRow("empty access token") << 200 << QByteArray(R"({"access_token":""})") << "r1"
                                        << "refused" << untouched << 1;
    QTest::newRow("access token of the wrong kind") << 200 << QByteArray(R"({"access_token":5})") << "r1"
                                                    << "refused" << untouched << 1;
    QTest::newRow("a list") << 200 << QByteArray("[]") << "r1"
                            << "refused" << untouched << 1;
    QTest::newRow("not JSON") << 200 << QByteArray("ok") << "r1"
                              << "failed" << untouched << 1;
    QTest::newRow("503") << 503 << QByteArray(R"({"code":503})") << "r1"
                         << "failed" << untouched << 1;
    QTest::newRow("502 with HTML") << 502 << QByteArray("<html></html>") << "r1"
                                   << "failed" << untouched << 1;
    QTest::newRow("400") << 400 << QByteArray(R"({"code":400})") << "r1"
                         << "refused" << untouched << 1;
    QTest::newRow("no refresh token stored") << 200 << QByteArray(R"({"access_token":"a2"})") << ""
                                             << "refused" << QStringList{"old", "", "u1"} << 0;
  }
  void refreshAnswers() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, storedRefresh);
    QFETCH(QString, outcome);
    QFETCH(QStringList, after);
    QFETCH(int, posts);

    FakeService fake;
    QVERIFY(fake.start());
    fake.on(QStringLiteral("POST"), kRefreshPath,
            [&](const FakeRequest&) { return FakeResponse::raw(status, body, "application/json"); });
    auto store = std::make_shared<FakeSecureStore>();
    store->values = {{"access_token", "old"}, {"user_id", "u1"}};
    if (!storedRefresh.isEmpty()) store->values.insert(QStringLiteral("refresh_token"), storedRefresh);
    TokenRefresher refresher(AuthStorage(store), std::make_shared<ManualClock>(),
                             QUrl(fake.endpoint() + QStringLiteral("/api/v1")));

    const RefreshOutcome got = await(refresher.refresh());
    const char* kinds[] = {"renewed", "refused", "failed"};
    QCOMPARE(QString::fromLatin1(kinds[int(got.kind)]), outcome);
    QCOMPARE(got.error.has_value(), outcome == "failed");
    QCOMPARE(fake.countOf(QStringLiteral("POST"), kRefreshPath), posts);
    QCOMPARE(store->values.value(QStringLiteral("access_token")), after[0]);
    QCOMPARE(store->values.value(QStringLiteral("refresh_token")), after[1]);
    QCOMPARE(store->values.value(QStringLiteral("user_id")), after[2]);
    if (posts) {
      const FakeRequest& r = fake.requests().first();
      QCOMPARE(r.json(), Json({{"refresh_token", "r1"}}));
      QCOMPARE(r.header("Content-Type"), QByteArray("application/json; charset=utf-8"));
      QCOMPARE(r.header("Authorization"), std::nullopt);
    }
  }

  // A refresh answered after a sign-out (here already another account's sign-in) belongs to a
  // session that is gone: it neither replaces the stored tokens nor counts as renewed.
  void aRefreshOutlivedByASwitchLeavesTheNewTokens_data() {
    QTest::addColumn<bool>("nextSignedIn");
    QTest::newRow("signed out") << false;
    QTest::newRow("another account signed in") << true;
  }
  void aRefreshOutlivedByASwitchLeavesTheNewTokens() {
    QFETCH(bool, nextSignedIn);
    FakeService fake;
    QVERIFY(fake.start());
    fake.on(QStringLiteral("POST"), kRefreshPath, [](const FakeRequest&) {
      return FakeResponse::held(
          QStringLiteral("refresh"),
          FakeResponse::ok(Json{{"access_token", "a2"}, {"refresh_token", "r2"}, {"user_id", "ua"}}));
    });
    auto store = std::make_shared<FakeSecureStore>();
    store->values = {{"access_token", "a1"}, {"refresh_token", "r1"}, {"user_id", "ua"}};
    TokenRefresher refresher(AuthStorage(store), std::make_shared<ManualClock>(),
                             QUrl(fake.endpoint() + QStringLiteral("/api/v1")));
    QCoro::Task<RefreshOutcome> pending = refresher.refresh();
    QTRY_COMPARE(fake.heldCount(QStringLiteral("refresh")), 1);
    AuthStorage other(store);
    await(other.clear());
    if (nextSignedIn)
      await(other.writeTokens(QStringLiteral("b1"), QStringLiteral("rb"), QStringLiteral("ub")));
    QVERIFY(fake.release(QStringLiteral("refresh")));
    const RefreshOutcome got = await(std::move(pending));
    QCOMPARE(got.kind, RefreshOutcome::Kind::failed);
    QCOMPARE(store->values.value(QStringLiteral("access_token")),
             nextSignedIn ? QStringLiteral("b1") : QString());
    QCOMPARE(store->values.value(QStringLiteral("refresh_token")),
             nextSignedIn ? QStringLiteral("rb") : QString());
    QCOMPARE(store->values.value(QStringLiteral("user_id")), nextSignedIn ? QStringLiteral("ub") : QString());
  }

  void secretsAreMasked_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("masked");
    QTest::newRow("bearer header") << "Authorization: Bearer eyJhbGci.eyJleHAi.sig-_x"
                                   << "Authorization: Bearer ***";
    QTest::newRow("bearer in quotes") << "{\"Authorization\":\"Bearer abc\"}"
                                      << "{\"Authorization\":\"Bearer ***\"}";
    QTest::newRow("WebSocket query") << "connect ws://h/ws?token=abc.def&x=1"
                                     << "connect ws://h/ws?token=***&x=1";
    QTest::newRow("signed link")
        << "GET https://b.oss/x.jpg?q-sign-time=1&q-signature=9f0a&X-Amz-Credential=k"
        << "GET https://b.oss/x.jpg?q-sign-time=***&q-signature=***&X-Amz-Credential=***";
    QTest::newRow("JSON members")
        << "{\"access_token\": \"a.b.c\", \"refresh_token\":\"r\\\"1\", \"user_id\":\"7\"}"
        << "{\"access_token\": \"***\", \"refresh_token\":\"***\", \"user_id\":\"7\"}";
    QTest::newRow("bridge nonce") << R"({"port":47800,"nonce":"n-123"})"
                                  << R"({"port":47800,"nonce":"***"})";
    QTest::newRow("nothing secret") << "[auth] 刷新失败: ApiException(code=-1)"
                                    << "[auth] 刷新失败: ApiException(code=-1)";
  }
  void secretsAreMasked() {
    QFETCH(QString, line);
    QFETCH(QString, masked);
    QCOMPARE(maskSecrets(line), masked);

    if (!testHandler) {
      testHandler = qInstallMessageHandler(capture);
      installLogMasking();
      installLogMasking();
    }
    QStringList lines;
    capturedLines = &lines;
    qDebug().noquote() << line;
    capturedLines = nullptr;
    QCOMPARE(lines, QStringList{masked});
  }

  void refreshFailsOnStorageOrNetworkErrors() {
    FakeService fake;
    QVERIFY(fake.start());
    fake.on(QStringLiteral("POST"), kRefreshPath, [](const FakeRequest&) { return FakeResponse::silence(); });
    auto store = std::make_shared<FakeSecureStore>();
    store->values = {{"access_token", "old"}, {"refresh_token", "r1"}};
    TokenRefresher refresher(AuthStorage(store), std::make_shared<ManualClock>(),
                             QUrl(fake.endpoint() + QStringLiteral("/api/v1")));
    refresher.client().setDefaultTimeout(std::chrono::milliseconds(200));
    // Neither says anything about the session: failed, not refused, with the error kept.
    const RefreshOutcome timedOut = await(refresher.refresh());
    QCOMPARE(timedOut.kind, RefreshOutcome::Kind::failed);
    QCOMPARE(timedOut.failureKind, HttpFailure::Kind::timeout);
    QCOMPARE(timedOut.error->code, -1);
    store->failing = true;
    QCOMPARE(await(refresher.refresh()).kind, RefreshOutcome::Kind::failed);
    QCOMPARE(fake.countOf(QStringLiteral("POST"), kRefreshPath), 1);
    store->failing = false;
    QCOMPARE(store->values.value(QStringLiteral("access_token")), QStringLiteral("old"));
  }
};

QTEST_GUILESS_MAIN(TestAuth)
#include "tst_auth.moc"
