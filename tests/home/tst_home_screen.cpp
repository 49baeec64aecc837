// The home screen against the loopback fake service with the real holders and the manual clock:
// the start-up loads, entering the current space, the WebSocket listener, the refocus refresh,
// and the one refresh of what is shown.
#include "core/platform/cached_secure_store.h"
#include "core/window/window_visible_controller.h"
#include "features/comment/comment_controller.h"
#include "features/comment/comment_seen_controller.h"
#include "features/editor/presentation/activity_pulse_controller.h"
#include "features/editor/presentation/composing_controller.h"
#include "features/editor/presentation/editor_body_model.h"
#include "features/editor/presentation/member_strip_model.h"
#include "features/editor/presentation/my_records_controller.h"
#include "features/editor/presentation/publish_controller.h"
#include "features/editor/presentation/publish_progress.h"
#include "features/editor/presentation/selected_group_controller.h"
#include "features/editor/presentation/space_feed_controller.h"
#include "features/editor/presentation/today_controller.h"
#include "features/home/focus_refresh_listener.h"
#include "features/home/home_screen_state.h"
#include "features/home/page_flip_builder_state.h"
#include "features/home/refresh_current_surface.h"
#include "features/home/ws_listener.h"
#include "features/partner/partner_pulse_controller.h"
#include "features/preferences/preferences_controller.h"
#include "features/team/team_api.h"
#include "features/team/virtual_controller.h"
#include "features/team/watch_controller.h"
#include "features/user/user_info_controller.h"
#include "home_fixture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

using namespace quarn;
using namespace quarn::test;
using namespace std::chrono_literals;

namespace {
QString watchedSpace(RootScope& scope) {
  const WatchState& w = watchProvider(scope).state();
  return w.isTeamType && w.virtualInfoObject ? w.virtualInfoObject->id : QStringLiteral("personal");
}

// Saves `id` as the current space of the last run (through the service, which keeps it).
void saveCurrentSpace(HomeFixture& f, const QString& id) {
  f.current = Json{{"team_id", id.toStdString()}};
  QCOMPARE(await(teamApiProvider(*f.scope).getCurrentTeamId()), id);
  f.fake.clearLog();
}

void enterSpace(HomeFixture& f, const QString& id) {
  await(virtualProvider(*f.scope).fetch());
  for (const auto& e : virtualProvider(*f.scope).state().virtualObjectList)
    if (e.id == id) await(watchProvider(*f.scope).changeTeam(e));
  f.fake.clearLog();
}
}  // namespace

class TestHomeScreen : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // The main page sits on the flip's front face while animation mode is on; turning the mode
  // off while the comment face is up brings the front back, and the page onto the screen.
  void mainPageBetweenFaceAndScreen() {
    HomeFixture f;
    f.signIn();
    preferencesProvider(*f.scope);
    HomeFixture::settle();
    await(preferencesProvider(*f.scope).setSwitchEffect(true));
    HomeScreenState home(*f.scope);
    QVERIFY(!home.mainPageOnFace());  // no flip to sit on yet
    PageFlipBuilderState flip;
    home.setFlipState(&flip);
    QVERIFY(home.mainPageOnFace());
    flip.setValue(1);  // a turn to the comment face, ended
    QVERIFY(!flip.frontUp());
    QSignalSpy moved(&home, &HomeScreenState::switchEffectChanged);
    await(preferencesProvider(*f.scope).setSwitchEffect(false));
    QCOMPARE(moved.count(), 1);
    QVERIFY(!home.mainPageOnFace());
    QVERIFY(flip.frontUp());
    QCOMPARE(flip.value(), 0.0);
    // On again: the page goes back onto the face, which stays at the front.
    await(preferencesProvider(*f.scope).setSwitchEffect(true));
    QVERIFY(home.mainPageOnFace());
    QVERIFY(flip.frontUp());
  }

  // The user, the joined spaces, today's records, then the current space with its members.
  void startUpOrder() {
    HomeFixture f;
    f.signIn();
    // The user is known from an earlier run (the joined-space holder drops a list answer that
    // arrives across a change of the signed-in user).
    await(userInfoProvider(*f.scope).fetch());
    f.fake.clearLog();
    HomeScreenState home(*f.scope);
    await(home.startUp());
    f.settle();
    const QStringList log = f.log();
    const auto at = [&log](const QString& entry) { return log.indexOf(entry); };
    QVERIFY2(at("GET /user/me") == 0, qPrintable(log.join(", ")));
    QVERIFY(at("GET /team/list") > at("GET /user/me"));
    QVERIFY(at("GET /content/today") > at("GET /team/list"));
    QVERIFY(at("GET /team/current") > at("GET /content/today"));
    QVERIFY2(log.lastIndexOf("GET /team/members") > at("GET /team/current"), qPrintable(log.join(", ")));
    QCOMPARE(watchedSpace(*f.scope), QStringLiteral("A"));
  }

  void enteringTheCurrentSpace_data() {
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("answer");  // "500" for a failure
    QTest::addColumn<QString>("first");   // watched once the snapshot is read
    QTest::addColumn<QString>("last");
    QTest::newRow("saved A, answer B") << "A"
                                       << "B"
                                       << "A"
                                       << "B";
    QTest::newRow("saved A, answer A") << "A"
                                       << "A"
                                       << "A"
                                       << "A";
    QTest::newRow("saved A, answer empty") << "A"
                                           << ""
                                           << "A"
                                           << "A";
    QTest::newRow("saved A, service fails") << "A"
                                            << "500"
                                            << "A"
                                            << "A";
    QTest::newRow("saved id not joined") << "Z"
                                         << ""
                                         << "personal"
                                         << "personal";
    QTest::newRow("saved id not joined, answer B") << "Z"
                                                   << "B"
                                                   << "personal"
                                                   << "B";
    QTest::newRow("nothing saved, answer B") << ""
                                             << "B"
                                             << "personal"
                                             << "B";
  }
  void enteringTheCurrentSpace() {
    QFETCH(QString, saved);
    QFETCH(QString, answer);
    QFETCH(QString, first);
    QFETCH(QString, last);
    HomeFixture f;
    f.signIn();
    if (!saved.isEmpty()) saveCurrentSpace(f, saved);
    await(virtualProvider(*f.scope).fetch());
    selectedGroupProvider(*f.scope).set(QStringLiteral("g1"));
    f.fake.on("GET", kApi + "/team/current", [answer](const FakeRequest&) {
      return FakeResponse::held("current", answer == QLatin1String("500")
                                               ? FakeResponse::error(500, 500, QStringLiteral("server_error"))
                                               : FakeResponse::ok(Json{{"team_id", answer.toStdString()}}));
    });
    HomeScreenState home(*f.scope);
    home._enterCurrentSpace();
    QTRY_COMPARE(f.fake.heldCount("current"), 1);
    QCOMPARE(watchedSpace(*f.scope), first);
    if (answer == QLatin1String("500"))
      QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[home\\] 进入当前空间失败,留在个人记录: "));
    f.fake.release("current");
    f.settle();
    QCOMPARE(watchedSpace(*f.scope), last);
    // Entering at start-up neither tells the service nor resets the group.
    QCOMPARE(f.count("POST", "/team/touch"), 0);
    QCOMPARE(selectedGroupProvider(*f.scope).state(), std::optional<QString>(QStringLiteral("g1")));
  }

  // A choice the user made while the service was asked wins over its late answer.
  void lateAnswerDoesNotOverrideTheUser_data() {
    QTest::addColumn<bool>("toPersonal");
    QTest::newRow("user chose the personal view") << true;
    QTest::newRow("user chose another space") << false;
  }
  void lateAnswerDoesNotOverrideTheUser() {
    QFETCH(bool, toPersonal);
    HomeFixture f;
    f.teams.push_back({{"id", "C"}, {"name", "Choir"}});
    f.signIn();
    saveCurrentSpace(f, QStringLiteral("A"));
    await(virtualProvider(*f.scope).fetch());
    f.fake.on("GET", kApi + "/team/current", [](const FakeRequest&) {
      return FakeResponse::held("current", FakeResponse::ok(Json{{"team_id", "B"}}));
    });
    HomeScreenState home(*f.scope);
    home._enterCurrentSpace();
    QTRY_COMPARE(f.fake.heldCount("current"), 1);
    if (toPersonal) {
      watchProvider(*f.scope).selectPersonal();
    } else {
      virtualProvider(*f.scope).select(QStringLiteral("C"));
      watchProvider(*f.scope).changeTeam(virtualProvider(*f.scope).state().currentVirtualObject.value());
    }
    f.fake.release("current");
    f.settle();
    QCOMPARE(watchedSpace(*f.scope), toPersonal ? QStringLiteral("personal") : QStringLiteral("C"));
  }

  // A warm start: once signed in through the store the client uses (a memory copy over a store
  // that answers later, as the platform's does over D-Bus), the home screen's first frame enters
  // the saved current space and shows the saved joined spaces and feed before anything else
  // runs: no answer of the service, no turn of the event loop. The main page's body loads the
  // feed of the space entered and the member strip follows the feed.
  void warmStartShowsTheSavedSpaceAtOnce() {
    HomeFixture f;
    Platform platform = f.tp.platform();
    platform.secureStore = std::make_shared<CachedSecureStore>(f.tp.secureStore);
    f.scope = std::make_unique<RootScope>(std::move(platform));
    f.tp.secureStore->readLatency = 30ms;
    QVERIFY(f.saveWarmSnapshots());
    f.signIn();
    EditorBodyModel body(*f.scope);
    body.setShown(true);
    MemberStripModel strip(*f.scope);
    HomeScreenState home(*f.scope);
    home.start();
    QCOMPARE(watchedSpace(*f.scope), QStringLiteral("A"));
    QCOMPARE(virtualProvider(*f.scope).state().virtualObjectList.size(), 2);
    const SpaceFeedState& feed = spaceFeedProvider(*f.scope).state();
    QCOMPARE(feed.items.size(), 3);
    QVERIFY(feed.loading);  // the service's answer is still to come
    QCOMPARE(strip.rowCount(), 3);
    QVERIFY(f.fake.requests().isEmpty());
    f.settle();
    QCOMPARE(f.count("GET", "/content/team"), 1);
  }

  // At start-up "/user/me" answers while the joined spaces are still asked for: the id becoming
  // known is the same user, so the list lands and the client enters the current space.
  void startUpWhileTheUserIsFetched() {
    HomeFixture f;
    f.signIn();
    saveCurrentSpace(f, QStringLiteral("A"));
    f.fake.on("GET", kApi + "/team/list",
              [&f](const FakeRequest&) { return FakeResponse::held("list", FakeResponse::ok(f.teams)); });
    HomeScreenState home(*f.scope);
    home.start();
    QTRY_COMPARE(f.fake.heldCount("list"), 1);
    QTRY_COMPARE(userInfoProvider(*f.scope).userId(), QStringLiteral("me"));
    f.fake.release("list");
    QTRY_COMPARE(watchedSpace(*f.scope), QStringLiteral("A"));
    QCOMPARE(virtualProvider(*f.scope).state().virtualObjectList.size(), 2);
    QTRY_VERIFY(f.count("GET", "/team/members") > 0);
  }

  // What happens to the signed-in user while the joined-space list is on its way decides
  // whether its answer lands.
  void joinedListAcrossAUserChange_data() {
    QTest::addColumn<bool>("knownBefore");
    QTest::addColumn<QString>("meanwhile");  // "fetch", "sign-out", "switch"
    QTest::addColumn<bool>("lands");
    QTest::newRow("the id becomes known") << false << "fetch" << true;
    QTest::newRow("the known user fetched again") << true << "fetch" << true;
    QTest::newRow("sign-out before the id was known") << false << "sign-out" << false;
    QTest::newRow("sign-out of the known user") << true << "sign-out" << false;
    QTest::newRow("another user signed in") << true << "switch" << false;
  }
  void joinedListAcrossAUserChange() {
    QFETCH(bool, knownBefore);
    QFETCH(QString, meanwhile);
    QFETCH(bool, lands);
    HomeFixture f;
    f.signIn();
    UserInfoController& user = userInfoProvider(*f.scope);
    if (knownBefore) await(user.fetch());
    f.fake.on("GET", kApi + "/team/list",
              [&f](const FakeRequest&) { return FakeResponse::held("list", FakeResponse::ok(f.teams)); });
    virtualProvider(*f.scope).fetch();
    QTRY_COMPARE(f.fake.heldCount("list"), 1);
    if (meanwhile != QLatin1String("fetch")) user.reset();
    if (meanwhile == QLatin1String("switch")) {
      f.fake.on("GET", kApi + "/user/me", [](const FakeRequest&) {
        return FakeResponse::ok(Json{{"id", "other"}, {"name", "Other"}});
      });
    }
    if (meanwhile != QLatin1String("sign-out")) await(user.fetch());
    f.fake.release("list");
    f.settle();
    QCOMPARE(virtualProvider(*f.scope).state().virtualObjectList.size(), lands ? 2 : 0);
  }

  // The screen going away between answers stops the later steps.
  void screenGoneStopsLaterSteps() {
    HomeFixture f;
    f.signIn();
    f.fake.on("GET", kApi + "/team/list",
              [&f](const FakeRequest&) { return FakeResponse::held("list", FakeResponse::ok(f.teams)); });
    auto* home = new HomeScreenState(*f.scope);
    home->start();
    QTRY_COMPARE(f.fake.heldCount("list"), 1);
    delete home;
    f.fake.release("list");
    f.settle();
    QCOMPARE(f.count("GET", "/content/today"), 0);
    QCOMPARE(f.count("GET", "/team/current"), 0);
    QCOMPARE(watchedSpace(*f.scope), QStringLiteral("personal"));
  }

  // After "Switch account" the next user sees nothing of the previous one's spaces, watched
  // space, members or group filter, whatever their own list gives.
  void nextAccountStartsClean_data() {
    QTest::addColumn<QString>("list");  // the next user's "/team/list" answer
    QTest::addColumn<QStringList>("joined");
    QTest::addColumn<QString>("watched");
    QTest::newRow("list fails") << "fails" << QStringList{} << "personal";
    QTest::newRow("list empty") << "empty" << QStringList{} << "personal";
    QTest::newRow("list lacks the current space") << "other" << QStringList{"C"} << "personal";
    QTest::newRow("list holds the current space") << "current" << QStringList{"Z", "C"} << "Z";
  }
  void nextAccountStartsClean() {
    QFETCH(QString, list);
    HomeFixture f;
    f.fake.on("POST", kApi + "/auth/sign-out",
              [](const FakeRequest&) { return FakeResponse::ok(Json::object()); });
    f.signIn();
    auto* first = new HomeScreenState(*f.scope);
    first->start();
    QTRY_COMPARE(watchedSpace(*f.scope), QStringLiteral("A"));
    QTRY_COMPARE(watchProvider(*f.scope).state().memberList.size(), 3);
    QTRY_COMPARE(watchProvider(*f.scope).state().groups.size(), 2);
    selectedGroupProvider(*f.scope).set(QStringLiteral("g1"));

    QVERIFY(await(authControllerProvider(*f.scope).logout()));
    delete first;
    f.fake.on("GET", kApi + "/user/me", [](const FakeRequest&) {
      return FakeResponse::ok(Json{{"id", "other"}, {"name", "Other"}});
    });
    f.fake.on("GET", kApi + "/team/list", [list](const FakeRequest&) {
      if (list == QLatin1String("fails"))
        return FakeResponse::error(500, 500, QStringLiteral("internal_error"));
      if (list == QLatin1String("empty")) return FakeResponse::ok(Json::array());
      Json teams = Json::array({{{"id", "C"}, {"name", "Choir"}}});
      if (list == QLatin1String("current")) teams.insert(teams.begin(), Json{{"id", "Z"}, {"name", "Zoo"}});
      return FakeResponse::ok(teams);
    });
    f.current = Json{{"team_id", "Z"}};
    f.tp.secureStore->values[QStringLiteral("access_token")] = QStringLiteral("token-2");
    f.tp.secureStore->values[QStringLiteral("refresh_token")] = QStringLiteral("refresh-2");
    f.tp.secureStore->values[QStringLiteral("user_id")] = QStringLiteral("other");
    if (list == QLatin1String("fails"))
      QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[virtual\\] .+")));
    f.signIn();
    HomeScreenState next(*f.scope);
    next.start();
    QTRY_COMPARE(f.count("GET", "/team/current"), 2);
    f.settle();

    QStringList joined;
    for (const VirtualTeamInfoObject& e : virtualProvider(*f.scope).state().virtualObjectList) joined << e.id;
    QTEST(joined, "joined");
    const auto& current = virtualProvider(*f.scope).state().currentVirtualObject;
    QCOMPARE(current ? current->id : QString(), joined.value(0));
    QTEST(watchedSpace(*f.scope), "watched");
    for (const UserDto& member : watchProvider(*f.scope).state().memberList)
      QVERIFY2(member.id != QLatin1String("u1") && member.id != QLatin1String("u2"), qPrintable(member.id));
    QVERIFY(watchProvider(*f.scope).state().groups.isEmpty());
    QCOMPARE(selectedGroupProvider(*f.scope).state(), std::nullopt);
  }

  // Connected on `main` with the fresh token; disconnected on sign-out and when the listener goes.
  void webSocketFollowsTheLoginPhase() {
    HomeFixture f;
    f.fake.on("POST", kApi + "/auth/sign-out",
              [](const FakeRequest&) { return FakeResponse::ok(Json::object()); });
    if (!f.pairedWebSocket()) QSKIP("port + 1 was taken by another process");
    QSignalSpy connected(&f.fake, &FakeService::webSocketConnected);
    auto* listener = new WsListenerState(*f.scope);
    f.signIn();
    QTRY_COMPARE(f.fake.connectedWebSockets(), 1);
    QCOMPARE(QUrlQuery(f.fake.webSocketConnections().last()).queryItemValue("token"),
             QStringLiteral("token-1"));
    await(authControllerProvider(*f.scope).logout());
    QTRY_COMPARE(f.fake.connectedWebSockets(), 0);
    f.tp.secureStore->values[QStringLiteral("access_token")] = QStringLiteral("token-2");
    f.tp.secureStore->values[QStringLiteral("refresh_token")] = QStringLiteral("r");
    f.tp.secureStore->values[QStringLiteral("user_id")] = QStringLiteral("me");
    f.signIn();
    QTRY_COMPARE(f.fake.connectedWebSockets(), 1);
    QCOMPARE(connected.count(), 2);
    delete listener;
    QTRY_COMPARE(f.fake.connectedWebSockets(), 0);
  }

  // A token read that throws at the first connect after sign-in is retried like a reconnect.
  void firstConnectSurvivesAFailedTokenRead() {
    HomeFixture f;
    if (!f.pairedWebSocket()) QSKIP("port + 1 was taken by another process");
    f.signIn();
    f.settle();  // the controller's own start-up read is done too
    QCOMPARE(authControllerProvider(*f.scope).userLoginStatus(), UserLoginStatus::main);
    f.tp.secureStore->failing = true;
    WsListenerState listener(*f.scope);
    QTest::qWait(100);
    QCOMPARE(f.fake.connectedWebSockets(), 0);
    f.tp.secureStore->failing = false;
    QTRY_VERIFY_WITH_TIMEOUT((f.tp.clock->advance(1000ms), f.fake.connectedWebSockets() == 1), 8000);
    QCOMPARE(QUrlQuery(f.fake.webSocketConnections().last()).queryItemValue("token"),
             QStringLiteral("token-1"));
  }

  // "common" reaches the partner updates only, also when it says "self_sync" too.
  void messagesAreDispatched_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("partner");
    QTest::addColumn<int>("refreshes");
    QTest::newRow("common")
        << R"({"kind":"common","common_message_type":2,"from_user_id":"u2","content_id":"a1"})" << 1 << 0;
    QTest::newRow("common with self_sync")
        << R"({"kind":"common","type":"self_sync","common_message_type":2,"from_user_id":"u3"})" << 1 << 0;
    QTest::newRow("self_sync") << R"({"type":"self_sync"})" << 0 << 1;
    QTest::newRow("other type") << R"({"type":"hello"})" << 0 << 0;
    QTest::newRow("neither") << R"({"x":1})" << 0 << 0;
    QTest::newRow("a list") << R"([{"type":"self_sync"}])" << 0 << 0;
    QTest::newRow("not JSON") << "self_sync" << 0 << 0;
  }
  void messagesAreDispatched() {
    QFETCH(QString, message);
    QFETCH(int, partner);
    QFETCH(int, refreshes);
    HomeFixture f;
    f.signIn();
    enterSpace(f, QStringLiteral("A"));
    if (!f.pairedWebSocket()) QSKIP("port + 1 was taken by another process");
    WsListenerState listener(*f.scope);
    QTRY_COMPARE_WITH_TIMEOUT(f.fake.connectedWebSockets(), 1, 10000);
    f.fake.sendToWebSockets(message.toUtf8());
    f.settle();
    f.tp.clock->advance(PartnerPulseController::kBurstWindow);
    QCOMPARE(partnerPulseProvider(*f.scope).state().notices.size(), partner);
    QCOMPARE(f.count("GET", "/content/team"), refreshes);
  }

  // A flood of live replies changes the notices once, with every reply counted: per reply, the
  // bell's list and the window would be updated thousands of times.
  void aBurstOfNoticesIsMergedOnce() {
    HomeFixture f;
    f.signIn();
    enterSpace(f, QStringLiteral("A"));
    if (!f.pairedWebSocket()) QSKIP("port + 1 was taken by another process");
    WsListenerState listener(*f.scope);
    QTRY_COMPARE_WITH_TIMEOUT(f.fake.connectedWebSockets(), 1, 10000);
    PartnerPulseController& pulse = partnerPulseProvider(*f.scope);
    QSignalSpy changes(&pulse, &HolderBase::stateChanged);
    constexpr int kReplies = 6000;
    for (int i = 0; i < kReplies; ++i) {
      const Json reply = {{"kind", "common"},
                          {"common_message_type", 2},
                          {"from_user_id", "u" + std::to_string(i % 2)},
                          {"from_name", "Replier " + std::to_string(i)},
                          {"team_id", "A"},
                          {"content_id", "r" + std::to_string(i % 3)},
                          {"content", "reply " + std::to_string(i)}};
      f.fake.sendToWebSockets(QByteArray::fromStdString(reply.dump()));
    }
    // The messages arrive in order: once the trailing self-sync has been acted on, every
    // reply has been handed over.
    f.fake.sendToWebSockets(R"({"type":"self_sync"})");
    QTRY_COMPARE_WITH_TIMEOUT(f.count("GET", "/content/team"), 1, 20000);
    QCOMPARE(changes.count(), 0);
    f.tp.clock->advance(PartnerPulseController::kBurstWindow);
    QCOMPARE(changes.count(), 1);
    const QList<PartnerNotice> notices = pulse.state().notices;
    QCOMPARE(notices.size(), 3);
    for (const PartnerNotice& n : notices) {
      QCOMPARE(n.commentDelta, kReplies / 3);
      QVERIFY(n.replyToMe && !n.read);
      // Each record's notice shows its latest reply.
      const int lastOfRecord = kReplies - 3 + n.contentId.mid(1).toInt();
      QCOMPARE(n.snippet, QStringLiteral("reply %1").arg(lastOfRecord));
      QCOMPARE(n.name, QStringLiteral("Replier %1").arg(lastOfRecord));
    }
  }

  void selfSyncIsSpaced_data() {
    QTest::addColumn<int>("gapMs");
    QTest::addColumn<int>("refreshes");
    QTest::newRow("2.9 s apart") << 2900 << 1;
    QTest::newRow("3.0 s apart") << 3000 << 2;
  }
  void selfSyncIsSpaced() {
    QFETCH(int, gapMs);
    QFETCH(int, refreshes);
    HomeFixture f;
    f.signIn();
    enterSpace(f, QStringLiteral("A"));
    WsListenerState listener(*f.scope);
    listener._onMessage(Json{{"type", "self_sync"}});
    f.tp.clock->advance(std::chrono::milliseconds(gapMs));
    listener._onMessage(Json{{"type", "self_sync"}});
    f.settle();
    QCOMPARE(f.count("GET", "/content/team"), refreshes);
  }

  // While composing nothing is refreshed, but the time is still taken.
  void composingSuppressesButStamps() {
    HomeFixture f;
    f.signIn();
    enterSpace(f, QStringLiteral("A"));
    WsListenerState listener(*f.scope);
    composingProvider(*f.scope).start();
    listener._onMessage(Json{{"type", "self_sync"}});
    composingProvider(*f.scope).stop();
    f.tp.clock->advance(2000ms);
    listener._onMessage(Json{{"type", "self_sync"}});
    f.settle();
    QCOMPARE(f.count("GET", "/content/team"), 0);
    f.tp.clock->advance(1000ms);
    listener._onMessage(Json{{"type", "self_sync"}});
    f.settle();
    QCOMPARE(f.count("GET", "/content/team"), 1);
  }

  // A reconnect refreshes at once, however soon after a self-sync refresh.
  void reconnectRefreshesUnspaced() {
    HomeFixture f;
    f.signIn();
    enterSpace(f, QStringLiteral("A"));
    if (!f.pairedWebSocket()) QSKIP("port + 1 was taken by another process");
    WsListenerState listener(*f.scope);
    QTRY_COMPARE_WITH_TIMEOUT(f.fake.connectedWebSockets(), 1, 10000);
    listener._onMessage(Json{{"type", "self_sync"}});
    f.settle();
    QCOMPARE(f.count("GET", "/content/team"), 1);
    f.fake.closeWebSockets();
    QTRY_COMPARE(f.fake.connectedWebSockets(), 0);
    // The reconnect waits 3 s on the scope's clock.
    QTRY_VERIFY_WITH_TIMEOUT((f.tp.clock->advance(1000ms), f.fake.connectedWebSockets() == 1), 8000);
    QTRY_COMPARE(f.count("GET", "/content/team"), 2);
  }

  void focusRefreshIsSpaced_data() {
    QTest::addColumn<int>("gapMs");
    QTest::addColumn<int>("refreshes");
    QTest::newRow("9.9 s after") << 9900 << 1;
    QTest::newRow("10 s after") << 10000 << 2;
  }
  void focusRefreshIsSpaced() {
    QFETCH(int, gapMs);
    QFETCH(int, refreshes);
    HomeFixture f;
    f.signIn();
    enterSpace(f, QStringLiteral("A"));
    WindowVisibleController& visible = windowVisibleProvider(*f.scope);
    visible.setVisible(false);
    FocusRefreshListenerState listener(*f.scope);  // its first value is no change
    f.settle(50);
    QCOMPARE(f.count("GET", "/content/team"), 0);
    visible.setVisible(true);
    visible.setVisible(false);
    f.tp.clock->advance(std::chrono::milliseconds(gapMs));
    visible.setVisible(true);
    f.settle();
    QCOMPARE(f.count("GET", "/content/team"), refreshes);
  }

  // The two listeners keep their own times.
  void listenersKeepSeparateTimes() {
    HomeFixture f;
    f.signIn();
    enterSpace(f, QStringLiteral("A"));
    WsListenerState ws(*f.scope);
    WindowVisibleController& visible = windowVisibleProvider(*f.scope);
    FocusRefreshListenerState focus(*f.scope);
    ws._onMessage(Json{{"type", "self_sync"}});
    visible.setVisible(false);
    visible.setVisible(true);
    f.settle();
    QCOMPARE(f.count("GET", "/content/team"), 2);
  }

  void refreshCurrentSurfaceTable_data() {
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<bool>("composing");
    QTest::addColumn<QString>("space");  // "" personal, "-" a space without id
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("expected");
    QTest::newRow("not signed in") << false << false << "A"
                                   << ""
                                   << "";
    QTest::newRow("composing") << true << true << "A"
                               << ""
                               << "";
    QTest::newRow("personal") << true << false << ""
                              << ""
                              << "GET /content/memos";
    QTest::newRow("space") << true << false << "A"
                           << ""
                           << "GET /content/team team_id=A";
    QTest::newRow("space with a group") << true << false << "A"
                                        << "g1"
                                        << "GET /content/team team_id=A&group_id=g1";
    QTest::newRow("space without id") << true << false << "-"
                                      << ""
                                      << "";
  }
  void refreshCurrentSurfaceTable() {
    QFETCH(bool, signedIn);
    QFETCH(bool, composing);
    QFETCH(QString, space);
    QFETCH(QString, group);
    QFETCH(QString, expected);
    HomeFixture f;
    f.signIn();
    await(userInfoProvider(*f.scope).fetch());
    if (space == QLatin1String("-")) {
      await(watchProvider(*f.scope).changeTeam(VirtualTeamInfoObject{}));
    } else if (!space.isEmpty()) {
      enterSpace(f, space);
    } else {
      await(myRecordsProvider(*f.scope).load());
    }
    if (space == QLatin1String("A")) {
      // The feed is already shown for this space and group: only a forced load asks again.
      const std::optional<QString> groupId = group.isEmpty() ? std::nullopt : std::optional<QString>(group);
      if (groupId) selectedGroupProvider(*f.scope).set(*groupId);
      await(spaceFeedProvider(*f.scope).load(space, groupId));
      QCOMPARE(spaceFeedProvider(*f.scope).state().groupId, groupId);
      QVERIFY(!spaceFeedProvider(*f.scope).state().items.isEmpty());
    }
    if (composing) composingProvider(*f.scope).start();
    if (!signedIn) {
      f.fake.on("POST", kApi + "/auth/sign-out",
                [](const FakeRequest&) { return FakeResponse::ok(Json::object()); });
      await(authControllerProvider(*f.scope).logout());
    }
    f.settle(50);
    f.fake.clearLog();
    refreshCurrentSurface(*f.scope);
    f.settle();
    QStringList seen;
    for (const FakeRequest& r : f.fake.requests()) {
      const QString path = r.path.mid(kApi.size());
      if (!path.startsWith(QLatin1String("/content"))) continue;
      seen << (r.rawQuery.isEmpty() || path == QLatin1String("/content/memos")
                   ? r.method + u' ' + path
                   : r.method + u' ' + path + u' ' + r.rawQuery);
    }
    QCOMPARE(seen, expected.isEmpty() ? QStringList() : QStringList{expected});
  }
};

QTEST_MAIN(TestHomeScreen)
#include "tst_home_screen.moc"
