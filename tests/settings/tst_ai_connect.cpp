// The AI connection screen's state over a temporary home, the real bridge on loopback for a
// signed-in scope and the fake service.
#include "core/bridge/ai_client_registry.h"
#include "core/bridge/footprint_target.h"
#include "core/bridge/mcp_bridge.h"
#include "core/config/app_profile.h"
#include "core/http/http_providers.h"
#include "core/state/root_scope.h"
#include "core/storage/snapshot_store.h"
#include "core_test_util.h"
#include "fake_service.h"
#include "features/auth/auth_controller.h"
#include "features/settings/ai_connect_page_state.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_bridge.h"
#include "poisoned_slot.h"
#include "settings_test_util.h"
#include "shared/util/toast_util.h"
#include "test_platform.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QtTest>

using namespace quarn;
using Json = nlohmann::ordered_json;

namespace {

// The page's own listing and the self-test both arrive at this path, so the self-test cases count
// requests from a value taken just before the test starts.
const QString kTeamList = QStringLiteral("/api/v1/team/list");

// Linear search by id. An unknown id ends the whole run through qFatal, so callers need no check
// of the result.
const AiClient& clientById(const QString& id) {
  for (const AiClient& c : aiClientRegistry()) {
    if (c.id == id) return c;
  }
  qFatal("no client %s", qPrintable(id));
}

}  // namespace

// Each test starts from the fresh service, home, scope and login that init() builds, puts config
// files in place, opens the page and compares rows, toasts and files. row() reads the page's
// model, so it may be called only after openPage().
class TstAiConnect : public QObject {
  Q_OBJECT

  std::unique_ptr<test::FakeService> fake;
  // Holds the temporary home and the environment the scope is built from, so cleanup() drops it
  // only after the scope.
  std::unique_ptr<test::TestPlatform> tp;
  std::unique_ptr<RootScope> scope;
  // Not owned. The scope takes the object in init(), so this pointer is stale between cleanup()
  // and the next init().
  test::TestAuth* auth = nullptr;
  std::unique_ptr<AiConnectPageState> page;
  // Turns a broken model signal or index in the client list into a test failure.
  std::unique_ptr<QAbstractItemModelTester> tester;
  // The list handler reads this when a request arrives, so a test can replace it up to the moment
  // the page asks.
  Json teams;
  // While true, the handler parks each answer under the key "list" until release() or
  // releaseAll(). Status and content are settled on arrival, so changing them later does not alter
  // an answer already parked.
  bool holdList = false;
  // Anything but 200 turns the listing into an error answer.
  int listStatus = 200;

  QString home() const { return tp->folders->home(); }
  // Must stay the same path that init() writes to disk and puts in QUARN_MCP_PATH, because
  // golden() inserts it into the expected config text.
  QString component() const { return home() + QStringLiteral("/tools/quarn-mcp.exe"); }
  AiClient::Env env() const { return scope->platform().env; }
  McpBridge& bridge() { return mcpBridgeProvider(*scope); }
  ToastUtil& toast() { return toastProvider(*scope); }

  // Opens the page and waits for its target too. open() can finish while the listing is still
  // unanswered, as lateListingIsDropped shows, so the targetLoaded signal is awaited separately.
  // Tests that hold the listing for a self-test therefore set holdList only after this returns.
  void openPage() {
    page = std::make_unique<AiConnectPageState>(*scope, QStringLiteral("/nowhere"));
    // Attached before open(), so that the model changes made while loading are checked as well.
    tester = std::make_unique<QAbstractItemModelTester>(
        page->clients(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The spy has to exist before open(), or a signal sent during the await would be missed.
    QSignalSpy loaded(page.get(), &AiConnectPageState::targetLoaded);
    test::await(page->open());
    QTRY_COMPARE(loaded.size(), 1);
  }
  // Finds a row by id, so no test depends on the registry's order. The map is a copy: after an
  // action, call row() again to see the new state. An unknown id gives an empty map, whose entries
  // read as false or as empty text.
  QVariantMap row(const QString& id) const {
    const auto& rows = page->clients()->rows();
    for (int i = 0; i < rows.size(); ++i) {
      if (rows[i].id == id) return page->clients()->get(i);
    }
    return {};
  }
  void makeInstalled(const AiClient& c) { test::makeInstalled(c, env()); }
  // Sets the login status and waits until the bridge has followed it: a port above 0 once it
  // listens, 0 once it has stopped. Without the wait a test could read the bridge's URL before the
  // port is known.
  void signIn(bool in) {
    auth->setStatus(in ? UserLoginStatus::main : UserLoginStatus::inputPhone);
    if (in) {
      QTRY_VERIFY(bridge().port() > 0);
    } else {
      QTRY_COMPARE(bridge().port(), 0);
    }
  }
  // Builds a client's expected config from its golden file by replacing the fixed URL, nonce and
  // component path with this run's values. The result is compared as whole text, so indentation
  // and key order count too. The bridge must be running, since the URL and nonce come from it.
  QString golden(const QString& id) const {
    QString text =
        QString::fromUtf8(test::readAll(QStringLiteral(QUARN_BRIDGE_GOLDEN_DIR "/clients/") + id + ".json"));
    text.replace(QStringLiteral("http://127.0.0.1:47800/mcp"), mcpBridgeProvider(*scope).mcpUrl());
    text.replace(QStringLiteral("n0nce"), mcpBridgeProvider(*scope).nonce());
    text.replace(QStringLiteral("C:/Quarn/mcp/quarn-mcp.exe"), component());
    return text;
  }

 private Q_SLOTS:
  // Runs once, before all tests. init() does not set the language again, so a test that switches
  // to Chinese has to put English back itself.
  void initTestCase() {
    AppProfile::setIdForTesting(QStringLiteral("aiconnect"));  // any free port, never 47800
    setGlobalL10n(lookupAppLocalizations(QStringLiteral("en")));
    L10nBridge::instance()->refresh();
  }

  // The order counts: the service must be started before its endpoint is known, the environment is
  // filled before the scope is built from the platform, and the tokens are stored before the login
  // status changes.
  void init() {
    fake = std::make_unique<test::FakeService>();
    QVERIFY(fake->start());
    tp = std::make_unique<test::TestPlatform>();
    tp->env.insert(QStringLiteral("QUARN_SERVICE_URL"), fake->endpoint());
    // Kept inside the temporary home, so that paths built from it stay out of the real user
    // profile.
    tp->env.insert(QStringLiteral("LOCALAPPDATA"), tp->folders->home() + QStringLiteral("/local"));
    tp->env.insert(QStringLiteral("QUARN_MCP_PATH"),
                   tp->folders->home() + QStringLiteral("/tools/quarn-mcp.exe"));
    // bridgeStopped deletes this file to get its "component missing" case.
    test::writeFile(tp->folders->home() + QStringLiteral("/tools/quarn-mcp.exe"), "MZ");
    scope = std::make_unique<RootScope>(tp->platform());
    test::await(authStorageProvider(*scope).writeTokens(test::makeJwt(4102444800), QStringLiteral("refresh"),
                                                        QStringLiteral("u1")));
    // Exactly one of the two spaces has the footprint enabled. With nothing stored the page
    // therefore settles on t1, while a self-test still reads both spaces.
    teams = Json::array({Json{{"id", "t1"}, {"name", "Ops"}, {"ai_footprint_enabled", true}},
                         Json{{"id", "t2"}, {"name", "产品周会"}, {"ai_footprint_enabled", false}}});
    holdList = false;
    listStatus = 200;
    // The answer is chosen first and parked second, so a held request keeps the status and teams
    // it found on arrival.
    fake->on("GET", kTeamList, [this](const test::FakeRequest&) {
      test::FakeResponse r = listStatus == 200
                                 ? test::FakeResponse::ok(teams)
                                 : test::FakeResponse::error(listStatus, 500, QStringLiteral("down"));
      return holdList ? test::FakeResponse::held(QStringLiteral("list"), r) : r;
    });
    auth = new test::TestAuth(*scope);
    scope->override<AuthController>(std::unique_ptr<AuthController>(auth));
    // Every test begins signed in with a listening bridge; those about a stopped bridge call
    // signIn(false) later.
    signIn(true);
  }

  // Tears down from the user to the used: the tester watches the page's model, the page works on
  // the scope, and the scope works on the platform and the service.
  void cleanup() {
    tester.reset();
    page.reset();
    // Lets go of answers a test left parked while the scope that asked for them still exists.
    fake->releaseAll(QStringLiteral("list"));
    scope.reset();
    tp.reset();
    fake.reset();
  }

  // One row per registry entry, so a new client is covered without a change here, but it needs a
  // golden file named after its id.
  void eachClientConnectsAndDisconnects_data() {
    QTest::addColumn<QString>("id");
    for (const AiClient& c : aiClientRegistry()) QTest::newRow(qPrintable(c.id)) << c.id;
  }

  // Takes one client through the full round: installed, connected with a file equal to the golden
  // text, then disconnected with all other content kept.
  void eachClientConnectsAndDisconnects() {
    QFETCH(QString, id);
    const AiClient& c = clientById(id);
    makeInstalled(c);
    openPage();
    QVariantMap r = row(id);
    QCOMPARE(r["installed"].toBool(), true);
    QCOMPARE(r["connected"].toBool(), false);
    QCOMPARE(r["subtitle"].toString(), QString());
    QCOMPARE(r["action"].toString(), QStringLiteral("Connect"));
    QVERIFY(r["actionEnabled"].toBool());
    QVERIFY(r["canCopy"].toBool());

    // Awaited to the end, so the file, the row and the toast can be compared right away without
    // polling.
    test::await(page->_connect(id));
    QCOMPARE(QString::fromUtf8(test::readAll(c.configFile(env()))), golden(id));
    r = row(id);
    QCOMPARE(r["connected"].toBool(), true);
    QCOMPARE(r["subtitle"].toString(), QStringLiteral("Config written · restart it to take effect"));
    QCOMPARE(r["action"].toString(), QStringLiteral("Disconnect"));
    QCOMPARE(toast().kindName(), QStringLiteral("success"));
    QCOMPARE(toast().text(),
             QStringLiteral("Connected to ") + c.name + QStringLiteral(" — restart it to use"));

    // Other members of the file survive the disconnect; only "quarn" goes.
    Json file = Json::parse(test::readAll(c.configFile(env())).toStdString());
    // The key that holds the servers comes from the client's registry entry, since it need not be
    // the same for each client.
    file[c.serversKey.toStdString()]["other"] = Json{{"command", "x"}};
    // Checks that a rewrite keeps value kinds and characters: dump(2) writes these as 1, 2.0 and
    // the plain Chinese character, so a float turned into an integer or an escaped character would
    // fail the text comparison.
    file["zeta"] = Json::array({1, 2.0, "中"});
    test::writeFile(c.configFile(env()), QByteArray::fromStdString(file.dump(2)));
    test::await(page->_disconnect(id));
    // The expected text comes from the same ordered document with just this key erased, so the
    // comparison also covers key order and the two-space indent. The servers object itself stays,
    // because "other" is still in it.
    file[c.serversKey.toStdString()].erase("quarn");
    QCOMPARE(QString::fromUtf8(test::readAll(c.configFile(env()))), QString::fromStdString(file.dump(2)));
    r = row(id);
    QCOMPARE(r["connected"].toBool(), false);
    QCOMPARE(r["action"].toString(), QStringLiteral("Connect"));
    QCOMPARE(toast().kindName(), QStringLiteral("success"));
    QCOMPARE(toast().text(),
             QStringLiteral("Removed from ") + c.name + QStringLiteral(" — restart it to take effect"));
  }

  void rowStates() {
    // Cursor is connected but no longer installed; Claude Code is not there at all.
    const AiClient& cursor = clientById(QStringLiteral("cursor"));
    // Only the config file is written, without makeInstalled(), which gives a client that has an
    // entry but is not detected. The entry counts as connected although its URL is not the
    // bridge's.
    test::writeFile(cursor.configFile(env()), R"({"mcpServers": {"quarn": {"url": "old"}}})");
    openPage();
    const QVariantMap gone = row(QStringLiteral("claude_code"));
    QCOMPARE(gone["installed"].toBool(), false);
    QCOMPARE(gone["subtitle"].toString(), QStringLiteral("Not detected"));
    // Without detection there is nothing to connect to, but the snippet can still be copied. The
    // cursor row below stays enabled, because a leftover entry must remain removable after the
    // client is gone.
    QCOMPARE(gone["actionEnabled"].toBool(), false);
    QCOMPARE(gone["canCopy"].toBool(), true);
    const QVariantMap stale = row(QStringLiteral("cursor"));
    QCOMPARE(stale["connected"].toBool(), true);
    QCOMPARE(stale["subtitle"].toString(), QStringLiteral("Not detected"));
    QCOMPARE(stale["action"].toString(), QStringLiteral("Disconnect"));
    QCOMPARE(stale["actionEnabled"].toBool(), true);

    // Chinese relabels the rows at once.
    setGlobalL10n(lookupAppLocalizations(QStringLiteral("zh")));
    // The page is not reopened or refreshed here: this call alone has to bring new text to the
    // rows and the self-test line.
    L10nBridge::instance()->refresh();
    QCOMPARE(row(QStringLiteral("cursor"))["subtitle"].toString(), QStringLiteral("没检测到"));
    QCOMPARE(row(QStringLiteral("cursor"))["action"].toString(), QStringLiteral("断开"));
    QCOMPARE(page->selfTestText(),
             QStringLiteral("写进配置只说明文件改了。点「自检」实际跑一遍,才知道这台机器上能不能用。"));
    // Later tests compare English text, and init() would not restore it.
    setGlobalL10n(lookupAppLocalizations(QStringLiteral("en")));
    L10nBridge::instance()->refresh();
  }

  void bridgeStopped_data() {
    QTest::addColumn<bool>("componentFound");
    QTest::newRow("component found") << true;
    QTest::newRow("component missing") << false;
  }

  // Shows what each kind of client needs. An http client's entry depends on the running bridge, so
  // it goes away on sign-out; claude_desktop's entry depends on the component file, so it survives
  // the stop whenever that file is found.
  void bridgeStopped() {
    QFETCH(bool, componentFound);
    if (!componentFound) QVERIFY(QFile::remove(component()));
    makeInstalled(clientById(QStringLiteral("cursor")));
    makeInstalled(clientById(QStringLiteral("claude_desktop")));
    const AiClient& kimi = clientById(QStringLiteral("kimi_cli"));
    makeInstalled(kimi);
    // An entry that is already there makes kimi_cli connected, which lets the test check that
    // disconnecting needs no bridge.
    test::writeFile(kimi.configFile(env()), R"({"mcpServers": {"quarn": {"url": "old"}}})");
    openPage();
    QVERIFY(page->bridgeReady());
    QVERIFY(row(QStringLiteral("cursor"))["actionEnabled"].toBool());

    // The bridge stopping while the screen is open shows at once.
    signIn(false);
    QVERIFY(!page->bridgeReady());
    QVERIFY(!page->selfTestEnabled());
    // Goes through every row rather than a sample, and names the client that fails.
    for (const AiClientRow& r : page->clients()->rows()) {
      if (clientById(r.id).transport == McpTransport::http) QVERIFY2(!r.hasEntry, qPrintable(r.id));
    }
    QCOMPARE(row(QStringLiteral("cursor"))["actionEnabled"].toBool(), false);
    QCOMPARE(row(QStringLiteral("kimi_cli"))["action"].toString(), QStringLiteral("Disconnect"));
    QCOMPARE(row(QStringLiteral("kimi_cli"))["actionEnabled"].toBool(), true);
    QCOMPARE(row(QStringLiteral("kimi_cli"))["canCopy"].toBool(), false);
    // The data row is also the expected value: with the component on disk both copying and
    // connecting stay possible, without it neither does.
    QCOMPARE(row(QStringLiteral("claude_desktop"))["canCopy"].toBool(), componentFound);
    QCOMPARE(row(QStringLiteral("claude_desktop"))["actionEnabled"].toBool(), componentFound);

    // Actions without an entry do nothing.
    const int toasts = toast().serial();
    test::await(page->_connect(QStringLiteral("cursor")));
    page->copy(QStringLiteral("cursor"));
    QCOMPARE(toast().serial(), toasts);
    QVERIFY(!QFile::exists(clientById(QStringLiteral("cursor")).configFile(env())));
    // Connecting still works with the bridge stopped as long as the component exists; if it is
    // missing, the row stays unconnected.
    test::await(page->_connect(QStringLiteral("claude_desktop")));
    QCOMPARE(row(QStringLiteral("claude_desktop"))["connected"].toBool(), componentFound);
  }

  void connectFailuresLeaveTheFileAlone_data() {
    QTest::addColumn<QByteArray>("content");  // "" → no file, its folder blocked by a plain file
    QTest::addColumn<bool>("readOnlyFolder");
    // Rewriting this as plain JSON would lose the user's comment, so connecting has to give up and
    // keep the bytes.
    QTest::newRow("comments") << QByteArray("{\n  // mine\n  \"mcpServers\": {}\n}") << false;
    QTest::newRow("read-only folder") << QByteArray("{\"mcpServers\": {}}") << true;
    QTest::newRow("folder cannot be made") << QByteArray() << false;
  }

  // When the config can't be written, the page puts the snippet on the clipboard and says so in a
  // toast, and what was on disk stays byte for byte the same.
  void connectFailuresLeaveTheFileAlone() {
    QFETCH(QByteArray, content);
    QFETCH(bool, readOnlyFolder);
    const AiClient& c = clientById(QStringLiteral("cursor"));
    makeInstalled(c);
    const QString folder = QFileInfo(c.configFile(env())).absolutePath();
    if (content.isEmpty()) {
      // A plain file sitting at the folder's path makes creating the folder fail without any
      // change of permissions.
      test::writeFile(folder, "not a folder");
    } else {
      test::writeFile(c.configFile(env()), content);
    }
    openPage();
    // Cleared so that the snippet found afterwards can only come from this attempt and not from an
    // earlier test.
    QGuiApplication::clipboard()->clear();
    {
      // The inner braces end the block right after the attempt, so the checks and the removal of
      // the home run on an ordinary folder. Only the "read-only folder" row passes true.
      test::WriteBlock block(folder, readOnlyFolder);
      test::await(page->_connect(c.id));
    }
    QCOMPARE(QGuiApplication::clipboard()->text(), c.snippet(bridge().mcpUrl(), bridge().nonce()));
    QCOMPARE(toast().kindName(), QStringLiteral("fail"));
    QCOMPARE(toast().text(),
             QStringLiteral(
                 "Couldn't write its config (comments or permissions); the snippet is on your clipboard"));
    if (content.isEmpty()) {
      QCOMPARE(test::readAll(folder), QByteArray("not a folder"));
    } else {
      QCOMPARE(test::readAll(c.configFile(env())), content);
      // Just the config itself may be there: a failed write must not leave a temporary or backup
      // file beside it.
      QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
    }
    QCOMPARE(row(c.id)["connected"].toBool(), false);
  }

  // The counterpart for removal: a blocked write keeps the entry, so the row must go on showing
  // the client as connected, and the toast asks for removal by hand.
  void disconnectThatCannotWriteSaysSo() {
    const AiClient& c = clientById(QStringLiteral("qwen_code"));
    makeInstalled(c);
    const QByteArray content = R"({"mcpServers": {"quarn": {"httpUrl": "old"}}, "theme": "dark"})";
    test::writeFile(c.configFile(env()), content);
    openPage();
    const QString folder = QFileInfo(c.configFile(env())).absolutePath();
    {
      test::WriteBlock block(folder, true);
      test::await(page->_disconnect(c.id));
    }
    QCOMPARE(toast().kindName(), QStringLiteral("fail"));
    QCOMPARE(toast().text(),
             QStringLiteral(
                 "Couldn't change its config (comments or permissions); remove its quarn entry by hand"));
    QCOMPARE(test::readAll(c.configFile(env())), content);
    QCOMPARE(row(c.id)["connected"].toBool(), true);

    // A missing file has nothing to remove: that is a success.
    QVERIFY(QFile::remove(c.configFile(env())));
    // The file was deleted behind the page's back, so the page rereads the disk before the next
    // disconnect.
    test::await(page->_refresh());
    test::await(page->_disconnect(c.id));
    QCOMPARE(toast().kindName(), QStringLiteral("success"));
  }

  // No client is installed here, since copying does not depend on detection.
  void copyPutsTheSnippetOnTheClipboard() {
    openPage();
    page->copy(QStringLiteral("vscode"));
    const QString expected =
        clientById(QStringLiteral("vscode")).snippet(bridge().mcpUrl(), bridge().nonce());
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
    QVERIFY(expected.contains(bridge().nonce()));
    // Needed beside the check above, because every string contains the empty string and an empty
    // nonce would pass it.
    QVERIFY(!bridge().nonce().isEmpty());
    QCOMPARE(toast().kindName(), QStringLiteral("plain"));
    QCOMPARE(toast().text(), QStringLiteral("Config copied — paste it into the client's MCP settings"));
  }

  // Covers how the label is found: an explicit choice wins; without one, a single enabled space is
  // taken; in other cases it is "Only myself".
  void targetLabel_data() {
    QTest::addColumn<Json>("spaces");
    QTest::addColumn<QString>("stored");  // "-" → no explicit choice
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("label");
    const Json one = Json::array({Json{{"id", "t1"}, {"name", "Ops"}, {"ai_footprint_enabled", true}},
                                  Json{{"id", "t2"}, {"name", "Web"}, {"ai_footprint_enabled", false}}});
    const Json two = Json::array({Json{{"id", "t1"}, {"name", "Ops"}, {"ai_footprint_enabled", true}},
                                  Json{{"id", "t2"}, {"name", "产品周会"}, {"ai_footprint_enabled", true}}});
    QTest::newRow("only enabled space") << one << "-"
                                        << "en"
                                        << "Ops (the only space with it enabled)";
    QTest::newRow("only enabled space, zh") << one << "-"
                                            << "zh"
                                            << "Ops(唯一开启的空间)";
    // With two candidates and no choice made, the page picks neither.
    QTest::newRow("two enabled") << two << "-"
                                 << "en"
                                 << "Only myself";
    QTest::newRow("none enabled") << Json::array() << "-"
                                  << "zh"
                                  << "只发给自己";
    QTest::newRow("stored myself") << one << ""
                                   << "en"
                                   << "Only myself";
    QTest::newRow("stored space") << two << "t2"
                                  << "en"
                                  << "产品周会";
    // t2 is listed but not enabled, so its name "Web" is not used. The label shows the stored id
    // instead of moving quietly to Ops.
    QTest::newRow("stored space no longer enabled") << one << "t2"
                                                    << "en"
                                                    << "t2";
  }

  void targetLabel() {
    QFETCH(Json, spaces);
    QFETCH(QString, stored);
    QFETCH(QString, language);
    QFETCH(QString, label);
    teams = spaces;
    // Stored before the page opens, as the page takes up the choice while loading.
    if (stored != QLatin1String("-"))
      test::await(FootprintTarget::set(snapshotStoreProvider(*scope), stored));
    setGlobalL10n(lookupAppLocalizations(language));
    openPage();
    // Read while the language is set, compared only after English is back: a failed QCOMPARE
    // leaves the function at once and would otherwise pass Chinese on to the next tests.
    const QString shown = page->targetLabel();
    setGlobalL10n(lookupAppLocalizations(QStringLiteral("en")));
    QCOMPARE(shown, label);
    QCOMPARE(fake->requestsTo(kTeamList).last().queryValue(QStringLiteral("caps")), QStringLiteral("1"));
  }

  void choosingOnlyMyself() {
    openPage();
    QCOMPARE(page->targetLabel(), QStringLiteral("Ops (the only space with it enabled)"));
    const QVariantList menu = page->targetMenu();
    // Two entries: "Only myself" and t1. t2 is left out because its footprint is off.
    QCOMPARE(menu.size(), 2);
    QCOMPARE(menu[0].toMap()["label"].toString(), QStringLiteral("Only myself"));
    QCOMPARE(menu[1].toMap()["value"].toString(), QStringLiteral("t1"));
    QVERIFY(menu[1].toMap()["selected"].toBool());
    test::await(page->_chooseTarget(QString()));
    QCOMPARE(page->targetLabel(), QStringLiteral("Only myself"));
    // Choosing oneself is stored as a record of its own. If nothing were stored, the single
    // enabled space would be picked again and the label would return to Ops.
    QCOMPARE(test::await(snapshotStoreProvider(*scope).read(QStringLiteral("footprint_target"))),
             std::optional<Json>(Json{{"space", ""}}));
  }

  void failingListingOffersOnlyMyself() {
    listStatus = 500;
    // openPage() waits for targetLoaded, so this also shows that a failed listing still completes
    // the loading.
    openPage();
    QCOMPARE(page->targetMenu().size(), 1);
    QCOMPARE(page->targetLabel(), QStringLiteral("Only myself"));
  }

  // The screen closes while the listing waits; its answer must not touch the closed screen (whose
  // bytes are poisoned, so a write crashes) nor store anything.
  void lateListingIsDropped() {
    holdList = true;
    // Built by hand instead of through openPage(), which would wait for a listing that is held
    // here on purpose.
    test::PoisonedSlot<AiConnectPageState> slot;
    AiConnectPageState* shown = slot.make(*scope, QStringLiteral("/nowhere"));
    test::await(shown->open());
    // The page may be destroyed only once its request has reached the service; otherwise there
    // would be no late answer to test.
    QTRY_COMPARE(fake->heldCount(QStringLiteral("list")), 1);
    QVERIFY(!shown->ready());
    slot.destroy();
    QVERIFY(fake->release(QStringLiteral("list")));
    // Nothing is meant to happen, so there is no signal to wait for; the pause gives the answer
    // time to arrive.
    QTest::qWait(100);
    QCOMPARE(fake->countOf("GET", kTeamList), 1);
    QCOMPARE(test::await(snapshotStoreProvider(*scope).read(QStringLiteral("footprint_target"))),
             std::nullopt);
  }

  void selfTestPasses() {
    openPage();
    QCOMPARE(page->selfTestTone(), QStringLiteral("grey"));
    // Holding the listing keeps the self-test running long enough to look at its in-between state.
    holdList = true;
    const int before = fake->countOf("GET", kTeamList);
    page->selfTest();
    QVERIFY(page->running());
    QVERIFY(!page->selfTestEnabled());
    QCOMPARE(page->selfTestText(), QStringLiteral("Launching the MCP component…"));
    page->selfTest();  // a second press while one runs does nothing
    QTRY_COMPARE(fake->heldCount(QStringLiteral("list")), 1);
    QVERIFY(fake->release(QStringLiteral("list")));
    QTRY_VERIFY(!page->running());
    // One more request than before, although selfTest() was called twice.
    QCOMPARE(fake->countOf("GET", kTeamList), before + 1);
    // The two spaces are t1 and t2; the self-test counts t2 although its footprint is off.
    QCOMPARE(page->selfTestText(), QStringLiteral("All good: 4 tools available, 2 spaces read."));
    QCOMPARE(page->selfTestTone(), QStringLiteral("primary"));
  }

  void selfTestFailures_data() {
    QTest::addColumn<bool>("stopBridge");
    QTest::addColumn<QString>("label");
    QTest::newRow("listing refused") << false
                                     << "Component is fine but returned no data — most likely Quarn isn't "
                                        "logged in yet. Log in and test again.";
    QTest::newRow("bridge stopped mid-test") << true
                                             << "Launched but no handshake: the MCP component may be missing "
                                                "dependencies (run pnpm install && pnpm build "
                                                "in tools/quarn-mcp).";
  }

  void selfTestFailures() {
    QFETCH(bool, stopBridge);
    QFETCH(QString, label);
    openPage();
    if (stopBridge) {
      // Parks the self-test in the middle of its call, so that the bridge is sure to stop before
      // the test can finish. Both switches are set after openPage(), which still needs a good
      // answer.
      holdList = true;
    } else {
      listStatus = 500;
    }
    page->selfTest();
    if (stopBridge) {
      QTRY_COMPARE(fake->heldCount(QStringLiteral("list")), 1);
      signIn(false);
    }
    QTRY_VERIFY(!page->running());
    QCOMPARE(page->selfTestText(), label);
    QCOMPARE(page->selfTestTone(), QStringLiteral("orange"));
  }

  // The screen closes during a self-test; the result must not touch the closed screen.
  void lateSelfTestIsDropped() {
    test::PoisonedSlot<AiConnectPageState> slot;
    AiConnectPageState* shown = slot.make(*scope, QStringLiteral("/nowhere"));
    QSignalSpy loaded(shown, &AiConnectPageState::targetLoaded);
    test::await(shown->open());
    // The page's own listing has to be over first, so that the held request and the count below
    // belong to the self-test alone.
    QTRY_COMPARE(loaded.size(), 1);
    holdList = true;
    const int before = fake->countOf("GET", kTeamList);
    shown->selfTest();
    QVERIFY(shown->running());
    QTRY_COMPARE(fake->heldCount(QStringLiteral("list")), 1);
    slot.destroy();
    QVERIFY(fake->release(QStringLiteral("list")));
    QTest::qWait(200);  // the bridge answers the test's last call to no one
    QCOMPARE(fake->countOf("GET", kTeamList), before + 1);
  }
};

// Supplies the application object and event loop that the clipboard and the QTRY waits need. The
// moc file is included below because the Q_OBJECT class lives in this source file.
QTEST_MAIN(TstAiConnect)
#include "tst_ai_connect.moc"
