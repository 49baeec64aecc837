// View tests of the settings screens over the real holders, the fake service, a temporary
// home and the real bridge on loopback.
#include "app/playground_app.h"
#include "app/router.h"
#include "core/bridge/ai_client_registry.h"
#include "core/bridge/mcp_bridge.h"
#include "core/config/app_profile.h"
#include "core/http/http_providers.h"
#include "core/media/cache_image_provider.h"
#include "core/media/quarn_image_cache.h"
#include "core/state/root_scope.h"
#include "core/storage/snapshot_store.h"
#include "core_test_util.h"
#include "fake_service.h"
#include "features/auth/auth_controller.h"
#include "features/editor/presentation/editor_controller.h"
#include "features/preferences/preferences_controller.h"
#include "features/user/user_info_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_bridge.h"
#include "l10n/locale_controller.h"
#include "quick_test_setup.h"
#include "settings_test_util.h"
#include "shared/util/toast_util.h"
#include "test_platform.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QQmlEngine>
#include <QtQuickTest>

using namespace quarn;
using test::FakeRequest;
using test::FakeResponse;
using test::Json;

namespace {

// Records each on-top call with the number of preference writes the service had seen then.
class RecordingOnTop : public test::FakeWindow {
 public:
  explicit RecordingOnTop(const test::FakeService& fake) : _fake(fake) {}
  // Each entry reads value@count. Switching on before any write has reached the service gives
  // "true@0"; switching back after one PUT gives "false@1". That lets a test tell whether the
  // window changed before or after the write.
  void setAlwaysOnTop(bool on) override {
    FakeWindow::setAlwaysOnTop(on);
    onTopCalls << (on ? QStringLiteral("true@") : QStringLiteral("false@")) +
                      QString::number(
                          _fake.countOf(QStringLiteral("PUT"), QStringLiteral("/api/v1/user/preferences")));
  }
  QStringList onTopCalls;

 private:
  const test::FakeService& _fake;
};

}  // namespace

// What the QML tests reach as `TestDriver`: the fake service, the home folder, the login
// state, the language and where pictures go.
class TestDriver : public test::QuickTestDriver {
  Q_OBJECT
 public:
  RootScope& rootScope() { return *scope; }
  // The environment and the window go into the platform before the scope is built from it, and the
  // login controller is replaced before the app is created. State is kept between tests, so
  // reset() and resetSettings() have to bring it back.
  TestDriver() {
    AppProfile::setIdForTesting(QStringLiteral("settingsqml"));
    if (!fake.start()) qFatal("fake service did not start");
    tp.env[QStringLiteral("QUARN_SERVICE_URL")] = fake.endpoint();
    tp.env[QStringLiteral("LOCALAPPDATA")] = tp.folders->home() + QStringLiteral("/local");
    tp.env[QStringLiteral("QUARN_MCP_PATH")] = tp.folders->home() + QStringLiteral("/tools/quarn-mcp.exe");
    // The platform shares this window, while the driver keeps the typed pointer to read the
    // recorded calls.
    onTop = std::make_shared<RecordingOnTop>(fake);
    tp.window = onTop;
    scope = std::make_unique<RootScope>(tp.platform());
    auth = new test::TestAuth(*scope);
    scope->override<AuthController>(std::unique_ptr<AuthController>(auth));
    teams = Json::array();
    scriptSettings();
    app = std::make_unique<PlaygroundApp>(*scope);
    routerProvider(*scope).setNavigator(&navigator);
    fake.on(QStringLiteral("GET"), QStringLiteral("/api/v1/team/list"), [this](const FakeRequest&) {
      // Status and teams are read when the request arrives, so setListStatus() works from the next
      // request on and leaves parked answers alone.
      FakeResponse r = listStatus == 200 ? FakeResponse::ok(teams)
                                         : FakeResponse::error(listStatus, 500, QStringLiteral("down"));
      return holdList ? FakeResponse::held(QStringLiteral("list"), r) : r;
    });
  }

  // Fresh home, signed in (or not) with the bridge following.
  Q_INVOKABLE void reset(bool signedIn) {
    holdList = false;
    listStatus = 200;
    // Answers parked by an earlier test are let go before the home and the snapshots are cleared.
    fake.releaseAll(QStringLiteral("list"));
    // Removes every client config and installation trace at once, and the component with them,
    // which is why that file is written again below.
    QDir(tp.folders->home()).removeRecursively();
    QDir().mkpath(tp.folders->home());
    test::writeFile(tp.folders->home() + QStringLiteral("/tools/quarn-mcp.exe"), "MZ");
    // Both spaces are enabled, so none is taken by default as the only one.
    teams = Json::array({Json{{"id", "t1"}, {"name", "Ops"}, {"ai_footprint_enabled", true}},
                         Json{{"id", "t2"}, {"name", "产品周会"}, {"ai_footprint_enabled", true}}});
    test::await(authStorageProvider(*scope).writeTokens(test::makeJwt(4102444800), QStringLiteral("refresh"),
                                                        QStringLiteral("u1")));
    // Drops what earlier tests stored, such as a chosen footprint target.
    test::await(snapshotStoreProvider(*scope).clear());
    setSignedIn(signedIn);
  }
  // Returns without waiting for the bridge; QML asks bridgeRunning() to learn when it has
  // followed.
  Q_INVOKABLE void setSignedIn(bool in) {
    auth->setStatus(in ? UserLoginStatus::main : UserLoginStatus::inputPhone);
  }
  Q_INVOKABLE bool bridgeRunning() { return mcpBridgeProvider(*scope).port() > 0; }
  Q_INVOKABLE void removeComponent() {
    QFile::remove(tp.folders->home() + QStringLiteral("/tools/quarn-mcp.exe"));
  }
  Q_INVOKABLE void install(const QString& id) { test::makeInstalled(client(id), env()); }
  // Writes the text as it is, so a test can also supply a file that is not valid JSON.
  Q_INVOKABLE void writeConfig(const QString& id, const QString& text) {
    test::writeFile(client(id).configFile(env()), text.toUtf8());
  }
  Q_INVOKABLE QString readConfig(const QString& id) const {
    return QString::fromUtf8(test::readAll(client(id).configFile(env())));
  }
  Q_INVOKABLE void setHoldList(bool hold) { holdList = hold; }
  Q_INVOKABLE void setListStatus(int status) { listStatus = status; }
  // The keys in use are "list" for the team listing, "upload" for upload links and "prefs" for the
  // stored preferences.
  Q_INVOKABLE int heldCount(const QString& key) const { return fake.heldCount(key); }
  Q_INVOKABLE bool release(const QString& key) { return fake.release(key); }
  // The path is given without its prefix: count("GET", "/team/list") counts requests to
  // /api/v1/team/list.
  Q_INVOKABLE int count(const QString& method, const QString& path) const {
    return fake.countOf(method, QStringLiteral("/api/v1") + path);
  }
  Q_INVOKABLE QString clipboardText() const { return QGuiApplication::clipboard()->text(); }

  // --- settings screen ---

  void scriptSettings() {
    // The stored preferences never arrive: the screen shows the defaults.
    fake.on(QStringLiteral("GET"), QStringLiteral("/api/v1/user/preferences"), [](const FakeRequest&) {
      return FakeResponse::held(QStringLiteral("prefs"), FakeResponse::ok(Json::object()));
    });
    fake.on(QStringLiteral("PUT"), QStringLiteral("/api/v1/user/preferences"), [this](const FakeRequest&) {
      return prefsStatus == 200 ? FakeResponse::ok(Json::object())
                                : FakeResponse::error(prefsStatus, 500, QStringLiteral("down"));
    });
    fake.on(QStringLiteral("GET"), QStringLiteral("/api/v1/user/me"),
            [this](const FakeRequest&) { return FakeResponse::ok(me); });
    // Takes over only the avatar and answers with the whole user, so a later GET agrees with what
    // was saved.
    fake.on(QStringLiteral("PUT"), QStringLiteral("/api/v1/user/me"), [this](const FakeRequest& r) {
      me["avatar"] = r.json()["avatar"];
      return FakeResponse::ok(me);
    });
    // Echoes the requested key and points both the domain and the upload address at the fake
    // service, so the upload comes back to the "/put" handler below.
    fake.on(QStringLiteral("GET"), QStringLiteral("/api/v1/oss/upload-url"), [this](const FakeRequest& r) {
      FakeResponse answer =
          uploadStatus == 200
              ? FakeResponse::ok({{"domain", fake.endpoint().toStdString()},
                                  {"key", r.queryValue(QStringLiteral("key")).toStdString()},
                                  {"url", (fake.endpoint() + QStringLiteral("/put")).toStdString()}})
              : FakeResponse::error(uploadStatus, 500, QStringLiteral("down"));
      return holdUpload ? FakeResponse::held(QStringLiteral("upload"), answer) : answer;
    });
    // The uploaded picture is what the signed read link serves.
    fake.on(QStringLiteral("PUT"), QStringLiteral("/put"), [this](const FakeRequest& r) {
      stored = r.body;
      return FakeResponse::raw(200, {}, "text/plain");
    });
    // The link is the same whatever picture is asked for, so only the last upload can be shown.
    fake.on(QStringLiteral("GET"), QStringLiteral("/api/v1/oss/read-url"), [this](const FakeRequest&) {
      return FakeResponse::ok(
          {{"url", (fake.endpoint() + QStringLiteral("/stored?q-signature=s")).toStdString()}});
    });
    fake.on(QStringLiteral("GET"), QStringLiteral("/stored"),
            [this](const FakeRequest&) { return FakeResponse::raw(200, stored, "image/jpeg"); });
    fake.on(QStringLiteral("POST"), QStringLiteral("/api/v1/auth/sign-out"),
            [](const FakeRequest&) { return FakeResponse::ok(Json::object()); });
  }

  // Signed in without a loaded user, default preferences, purple, following the system.
  Q_INVOKABLE void resetSettings() {
    // An upload link still held by an earlier test is released before its flags and the log are
    // cleared.
    fake.releaseAll(QStringLiteral("upload"));
    fake.clearLog();
    prefsStatus = 200;
    uploadStatus = 200;
    holdUpload = false;
    // Write failures are switched off before the theme and locale below are stored.
    tp.prefs->failWrites = false;
    tp.filePicker->answer.reset();
    tp.filePicker->requests.clear();
    onTop->onTopCalls.clear();
    test::await(authStorageProvider(*scope).writeTokens(test::makeJwt(4102444800), QStringLiteral("refresh"),
                                                        QStringLiteral("u1")));
    auth->setStatus(UserLoginStatus::main);
    // Forgets the user an earlier test loaded; signInUser() brings one in when a test needs it.
    userInfoProvider(*scope).reset();
    editorControllerProvider(*scope).setTheme(AppTheme::purple);
    localeProvider(*scope).setLocale(std::nullopt);
    PreferencesController& prefs = preferencesProvider(*scope);
    // Each preference is touched only if it differs from its default, which avoids needless
    // writes. These calls come after prefsStatus is back to 200, so the service accepts them.
    if (prefs.state().isAlwaysOnTop) test::await(prefs.setAlwaysOnTop(false));
    if (!prefs.state().isCloseInHide) test::await(prefs.setCloseInHide(true));
    if (!prefs.state().isSwitchEffect) test::await(prefs.setSwitchEffect(true));
    routerProvider(*scope).go(QStringLiteral("/setting"));
    // Lets work queued by the route change run now, so that its requests fall before the second
    // clearing of the log and are not counted in the test.
    QCoreApplication::processEvents();
    fake.clearLog();
    setLanguage(QStringLiteral("en"));
  }
  Q_INVOKABLE int themeIndex() { return int(editorControllerProvider(*scope).state().appTheme); }
  // An empty code stores no locale at all, which means following the system.
  Q_INVOKABLE void storeLocale(const QString& code) {
    localeProvider(*scope).setLocale(code.isEmpty() ? std::nullopt : std::optional<QString>(code));
  }
  // Reads the saved value itself and not the controller's state, so it shows what was really
  // persisted; an absent key gives an empty string.
  Q_INVOKABLE QString storedLocale() const {
    return tp.prefs->values.value(QLatin1String(LocaleController::kKey));
  }
  Q_INVOKABLE void failPrefsWrites(bool fail) { tp.prefs->failWrites = fail; }
  // Sends one request and gives its "Accept-Language".
  Q_INVOKABLE QString nextRequestLanguage() {
    // Fetching the user is simply a request that is easy to trigger; being awaited, it is in the
    // log before the log is read.
    test::await(userInfoProvider(*scope).fetch());
    const QList<FakeRequest> seen = fake.requestsTo(QStringLiteral("/api/v1/user/me"));
    return seen.isEmpty() ? QString()
                          : QString::fromLatin1(seen.last().header("accept-language").value_or(""));
  }
  Q_INVOKABLE void setPreferencesStatus(int status) { prefsStatus = status; }
  Q_INVOKABLE int preferencePuts() const {
    return fake.countOf(QStringLiteral("PUT"), QStringLiteral("/api/v1/user/preferences"));
  }
  // GET and PUT share this path, so the log is searched from the newest entry back to the last
  // PUT. Gives its body as compact JSON, or an empty string if there was none.
  Q_INVOKABLE QString lastPreferencePut() const {
    const QList<FakeRequest> seen = fake.requestsTo(QStringLiteral("/api/v1/user/preferences"));
    for (qsizetype i = seen.size() - 1; i >= 0; --i) {
      if (seen[i].method == QLatin1String("PUT")) return QString::fromStdString(seen[i].json().dump());
    }
    return {};
  }
  // Joined in call order, for example "true@0,false@1".
  Q_INVOKABLE QString onTopCalls() const { return onTop->onTopCalls.join(u','); }
  // Changes the preference through the controller, past the screen, and does not wait for the
  // write; the view has to follow the state.
  Q_INVOKABLE void setPreferenceFromTray(bool onTopValue) {
    preferencesProvider(*scope).setAlwaysOnTop(onTopValue);
  }
  // Replaces the whole user, so an avatar saved earlier is gone, and returns only when the fetch
  // is done.
  Q_INVOKABLE void signInUser(const QString& phone) {
    me = Json{{"id", "u1"}, {"name", "Lin Qiao"}, {"nickname", "Qiao"}, {"phone", phone.toStdString()}};
    test::await(userInfoProvider(*scope).fetch());
  }
  // The secure store refuses every read and write (the token store cannot be cleared).
  Q_INVOKABLE void setStoreFailing(bool failing) { tp.secureStore->failing = failing; }
  // Cancelling gives no list at all, which is not the same as an empty selection; the files are
  // then ignored.
  Q_INVOKABLE void setPickerAnswer(const QStringList& files, bool cancelled) {
    tp.filePicker->answer = cancelled ? std::nullopt : std::optional<QStringList>(files);
  }
  Q_INVOKABLE QString pickerTitle() const {
    return tp.filePicker->requests.isEmpty() ? QString() : tp.filePicker->requests.last().title;
  }
  Q_INVOKABLE QString pickerExtensions() const {
    return tp.filePicker->requests.isEmpty() ? QString()
                                             : tp.filePicker->requests.last().extensions.join(u',');
  }
  // A real JPEG photo on disk.
  Q_INVOKABLE QString jpegFixture() const {
    const QString path = tp.folders->root() + QStringLiteral("/photo.jpg");
    // A gradient and not one flat colour. Red and green start again every 256 pixels, so x = 300
    // gives red 44; blue stays at 160.
    QImage image(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x % 256, y % 256, 160));
    image.save(path, "JPEG", 85);
    return path;
  }
  Q_INVOKABLE void setHoldUpload(bool hold) { holdUpload = hold; }
  Q_INVOKABLE void setUploadStatus(int status) { uploadStatus = status; }
  // Empty while no user is loaded.
  Q_INVOKABLE QString userAvatarPath() const {
    const auto& user = userInfoProvider(*scope).state().user;
    return user ? user->avatar.basePath : QString();
  }

  AiClient::Env env() const { return scope->platform().env; }
  // An id missing from the registry ends the run, so a typing error in a QML test can't pass
  // unnoticed.
  static const AiClient& client(const QString& id) {
    for (const AiClient& c : aiClientRegistry()) {
      if (c.id == id) return c;
    }
    qFatal("no client %s", qPrintable(id));
  }

  // Members are destroyed in reverse order, so the app goes before the scope, and the scope before
  // the service and the platform it was built on. Keep this order when adding members.
  test::TestPlatform tp;
  test::FakeService fake;
  std::unique_ptr<RootScope> scope;
  // Owned by the scope through the override in the constructor.
  test::TestAuth* auth = nullptr;
  std::shared_ptr<RecordingOnTop> onTop;
  std::unique_ptr<PlaygroundApp> app;
  QObject navigator;
  Json teams;
  Json me = Json::object();
  // The body of the latest upload, served again by "/stored"; empty before the first one.
  QByteArray stored;
  int prefsStatus = 200;
  int uploadStatus = 200;
  bool holdUpload = false;
  bool holdList = false;
  int listStatus = 200;
};

using Setup = test::QuickTestSetupFor<TestDriver>;

// Runs the QML tests with the setup type above, which supplies the driver. The moc file is
// included below because the driver class is declared in this source file.
QUICK_TEST_MAIN_WITH_SETUP(tst_settings_qml, Setup)
#include "tst_settings_qml.moc"
