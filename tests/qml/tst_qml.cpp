// View tests of the sign-in screens and the shared views, against the real login state over the
// loopback fake service, with the manual clock.
#include "core/media/cache_image_provider.h"
#include "core/media/quarn_image_cache.h"
#include "core/state/root_scope.h"
#include "fake_service.h"
#include "features/auth/auth_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_bridge.h"
#include "quick_test_setup.h"
#include "test_platform.h"

#include <QDir>
#include <QQmlEngine>
#include <QtQuickTest>

using namespace quarn;
using test::FakeRequest;
using test::FakeResponse;
using test::Json;

// What the QML tests reach as the `TestDriver` singleton: the fake service's script and log,
// the manual clock and the language.
class TestDriver : public test::QuickTestDriver {
  Q_OBJECT
 public:
  RootScope& rootScope() { return *scope; }
  TestDriver() {
    if (!fake.start()) qFatal("fake service did not start");
    tp.env[QStringLiteral("QUARN_SERVICE_URL")] = fake.endpoint();
    scope = std::make_unique<RootScope>(tp.platform());
  }

  // The next create answers: a list of ids ("" = a server error), the last one repeating;
  // `delayMs` holds each answer back (real time).
  Q_INVOKABLE void scriptCreate(const QStringList& ids, int delayMs = 0) {
    auto queue = std::make_shared<QStringList>(ids);
    fake.on(QStringLiteral("POST"), QStringLiteral("/api/v1/auth/qr/create"),
            [queue, delayMs](const FakeRequest&) {
              const QString id = queue->size() > 1 ? queue->takeFirst() : queue->first();
              FakeResponse r = id.isEmpty()
                                   ? FakeResponse::error(500, 500, QStringLiteral("server_error"))
                                   : FakeResponse::ok({{"qr_login_id", id.toStdString()}, {"status", 1}});
              r.delay = std::chrono::milliseconds(delayMs);
              return r;
            });
  }
  // Every poll answers with this JSON body from now on.
  Q_INVOKABLE void scriptPoll(const QString& json) {
    const Json body = Json::parse(json.toStdString());
    fake.on(QStringLiteral("GET"), QStringLiteral("/api/v1/auth/qr/poll"),
            [body](const FakeRequest&) { return FakeResponse::ok(body); });
  }
  // `path` (under the API base) answers this JSON body from now on.
  Q_INVOKABLE void answer(const QString& method, const QString& path, const QString& json) {
    const Json body = Json::parse(json.toStdString());
    fake.on(method, QStringLiteral("/api/v1") + path,
            [body](const FakeRequest&) { return FakeResponse::ok(body); });
  }
  Q_INVOKABLE int count(const QString& method, const QString& path) const {
    return fake.countOf(method, QStringLiteral("/api/v1") + path);
  }
  // Signs out as the unauthorized listener would (not awaited).
  Q_INVOKABLE void signOut() { authControllerProvider(*scope).logout(); }
  // Stores tokens as a past sign-in left them and reads them as a start would (not awaited).
  Q_INVOKABLE void signInFromStore() {
    tp.secureStore->values = {{"access_token", "a1"}, {"refresh_token", "r1"}, {"user_id", "u1"}};
    authControllerProvider(*scope).loadToken();
  }
  Q_INVOKABLE void advance(int ms) { tp.clock->advance(std::chrono::milliseconds(ms)); }
  Q_INVOKABLE int activeTimers() const { return tp.clock->activeTimers(); }

  test::TestPlatform tp;
  test::FakeService fake;
  std::unique_ptr<RootScope> scope;
};

using Setup = test::QuickTestSetupFor<TestDriver>;

QUICK_TEST_MAIN_WITH_SETUP(tst_qml, Setup)
#include "tst_qml.moc"
