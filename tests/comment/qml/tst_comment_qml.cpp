// View tests of the comment screen and the bell over real holders and the loopback fake service.
#include "app/router.h"
#include "core/state/root_scope.h"
#include "core/window/window_visible_controller.h"
#include "fake_service.h"
#include "features/auth/auth_controller.h"
#include "features/comment/comment_controller.h"
#include "features/partner/partner_pulse_controller.h"
#include "features/preferences/preferences_controller.h"
#include "features/user/user_info_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_bridge.h"
#include "quick_test_setup.h"
#include "test_platform.h"

#include "../comment_fixture.h"

#include <QDir>
#include <QQmlEngine>
#include <QtQuickTest>

using namespace quarn;
using namespace quarn::test;

// The `TestDriver` singleton: a record's comments on the fake service, the held posts, the
// clock, the window focus, the language and the partner notices.
class TestDriver : public test::QuickTestDriver {
  Q_OBJECT
 public:
  RootScope& rootScope() { return *s.scope; }
  TestDriver() {
    s.fake.on("GET", kApi + "/comment/top", [this](const FakeRequest& r) {
      QList<Json> items = tops;
      for (Json& c : items)
        c["reply_count"] = int(replies.value(QString::fromStdString(c["id"].get<std::string>())).size());
      const FakeResponse answer = FakeResponse::ok(pageJson(items, offsetOf(r), 20));
      return holdTops ? FakeResponse::held("tops", answer) : answer;
    });
    s.fake.on("GET", kApi + "/comment/replies", [this](const FakeRequest& r) {
      return FakeResponse::ok(pageJson(replies.value(r.queryValue("root_id")), offsetOf(r), 10));
    });
    s.fake.on("POST", kApi + "/comment", [this](const FakeRequest&) {
      FakeResponse answer = failPosts ? FakeResponse::error(500, 500, "x") : FakeResponse::ok(Json::object());
      return FakeResponse::held("post", answer);
    });
    s.fake.on("PUT", kApi + "/user/preferences", [](const FakeRequest&) { return FakeResponse::ok(Json()); });
    s.fake.on("DELETE", kApi + "/comment", [](const FakeRequest&) { return FakeResponse::ok(Json()); });
    s.fake.on("GET", kApi + "/partner/updates",
              [](const FakeRequest&) { return FakeResponse::ok(Json::parse(R"({"updates":[]})")); });
    signIn(s, "me");
  }

  // `n` comments by "u1", the first `fresh` of them written after the screen's holder was made.
  Q_INVOKABLE void seed(int n, int fresh) {
    tops.clear();
    const QDateTime t0 = s.tp.clock->now();
    for (int i = 0; i < n; ++i)
      tops << commentJson("c" + QString::number(i), i % 5 == 4 ? "me" : "u1", "Comment " + QString::number(i),
                          i < fresh ? t0.addSecs(60 - i) : t0.addSecs(-3600 - i));
  }
  Q_INVOKABLE void addComment(const QString& id, const QString& user, const QString& text) {
    tops.prepend(commentJson(id, user, text, s.tp.clock->now().addSecs(-7200)));
  }
  Q_INVOKABLE void addReply(const QString& thread, const QString& id, const QString& user,
                            const QString& text) {
    replies[thread] << commentJson(id, user, text, s.tp.clock->now().addSecs(-60), 0, thread);
  }
  Q_INVOKABLE void open(const QString& id) {
    ContentInfo memo;
    memo.id = id;
    memo.teamId = "t1";
    await(commentProvider(*s.scope).setMemo(memo, {}));
  }
  // Opens the record without waiting for its first page.
  Q_INVOKABLE void openWithoutWaiting(const QString& id) {
    ContentInfo memo;
    memo.id = id;
    memo.teamId = "t1";
    commentProvider(*s.scope).setMemo(memo, {});
  }
  Q_INVOKABLE int count(const QString& method, const QString& path) const {
    return s.fake.countOf(method, kApi + path);
  }
  Q_INVOKABLE int held(const QString& key) const { return s.fake.heldCount(key); }
  Q_INVOKABLE void release(const QString& key) { s.fake.release(key); }
  Q_INVOKABLE void setFailPosts(bool fail) { failPosts = fail; }
  Q_INVOKABLE void setHoldTops(bool hold) { holdTops = hold; }
  Q_INVOKABLE QString lastPostBody() const {
    const QList<FakeRequest> posts = s.fake.requestsTo(kApi + "/comment");
    for (qsizetype i = posts.size() - 1; i >= 0; --i)
      if (posts[i].method == "POST") return QString::fromUtf8(posts[i].body);
    return {};
  }
  Q_INVOKABLE void advance(int ms) { s.tp.clock->advance(std::chrono::milliseconds(ms)); }
  Q_INVOKABLE void setFocused(bool focused) { windowVisibleProvider(*s.scope).setVisible(focused); }
  // Partner notices: a live reply on `content`, and the spaces the jump knows.
  Q_INVOKABLE void liveReply(const QString& from, const QString& content, const QString& text) {
    partnerPulseProvider(*s.scope).onInteraction(QVariantMap{{"common_message_type", 2},
                                                             {"from_user_id", from},
                                                             {"from_name", "Name " + from},
                                                             {"team_id", "t1"},
                                                             {"content_id", content},
                                                             {"content", text}});
    s.tp.clock->advance(PartnerPulseController::kBurstWindow);  // the burst is merged
  }
  Q_INVOKABLE void markRead(const QString& key) { partnerPulseProvider(*s.scope).markItemRead(key); }
  // Signed in with stored tokens, so the routes behind the sign-in are reachable.
  Q_INVOKABLE void signInForRoutes() {
    s.tp.secureStore->values[QStringLiteral("access_token")] = QStringLiteral("a1");
    s.tp.secureStore->values[QStringLiteral("refresh_token")] = QStringLiteral("r1");
    await(authControllerProvider(*s.scope).loadToken());
  }
  // The route and a preference change (not awaited; the service accepts it).
  Q_INVOKABLE QString location() const { return routerProvider(*s.scope).location(); }
  Q_INVOKABLE void go(const QString& path) { routerProvider(*s.scope).go(path); }
  Q_INVOKABLE void toggleSwitchEffect() {
    PreferencesController& prefs = preferencesProvider(*s.scope);
    prefs.setSwitchEffect(!prefs.state().isSwitchEffect);
  }

  ServiceFixture s{"me"};
  QList<Json> tops;
  QHash<QString, QList<Json>> replies;
  bool failPosts = false;
  bool holdTops = false;
};

using Setup = test::QuickTestSetupFor<TestDriver>;

QUICK_TEST_MAIN_WITH_SETUP(tst_comment_qml, Setup)
#include "tst_comment_qml.moc"
