// View tests of the comment screen and the bell over real holders and the loopback fake service.
#include "core/state/root_scope.h"
#include "core/window/window_visible_controller.h"
#include "fake_service.h"
#include "features/comment/comment_controller.h"
#include "features/partner/partner_pulse_controller.h"
#include "features/user/user_info_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_bridge.h"
#include "test_platform.h"

#include "../comment_fixture.h"

#include <QDir>
#include <QQmlEngine>
#include <QtQuickTest>

using namespace quarn;
using namespace quarn::test;

// The `TestDriver` singleton: a record's comments on the fake service, the held posts, the
// clock, the window focus, the language and the partner notices.
class TestDriver : public QObject {
  Q_OBJECT
 public:
  TestDriver() {
    s.fake.on("GET", kApi + "/comment/top", [this](const FakeRequest& r) {
      QList<Json> items = tops;
      for (Json& c : items)
        c["reply_count"] = int(replies.value(QString::fromStdString(c["id"].get<std::string>())).size());
      return FakeResponse::ok(pageJson(items, offsetOf(r), 20));
    });
    s.fake.on("GET", kApi + "/comment/replies", [this](const FakeRequest& r) {
      return FakeResponse::ok(pageJson(replies.value(r.queryValue("root_id")), offsetOf(r), 10));
    });
    s.fake.on("POST", kApi + "/comment", [this](const FakeRequest&) {
      FakeResponse answer = failPosts ? FakeResponse::error(500, 500, "x") : FakeResponse::ok(Json::object());
      return FakeResponse::held("post", answer);
    });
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
  Q_INVOKABLE int count(const QString& method, const QString& path) const {
    return s.fake.countOf(method, kApi + path);
  }
  Q_INVOKABLE int held(const QString& key) const { return s.fake.heldCount(key); }
  Q_INVOKABLE void release(const QString& key) { s.fake.release(key); }
  Q_INVOKABLE void setFailPosts(bool fail) { failPosts = fail; }
  Q_INVOKABLE QString lastPostBody() const {
    const QList<FakeRequest> posts = s.fake.requestsTo(kApi + "/comment");
    for (qsizetype i = posts.size() - 1; i >= 0; --i)
      if (posts[i].method == "POST") return QString::fromUtf8(posts[i].body);
    return {};
  }
  Q_INVOKABLE void advance(int ms) { s.tp.clock->advance(std::chrono::milliseconds(ms)); }
  Q_INVOKABLE void setFocused(bool focused) { windowVisibleProvider(*s.scope).setVisible(focused); }
  Q_INVOKABLE void setLanguage(const QString& code) {
    setGlobalL10n(lookupAppLocalizations(code));
    L10nBridge::instance()->refresh();
  }
  Q_INVOKABLE QString renderPath(const QString& name) const {
    const QString dir = qEnvironmentVariable("QUARN_RENDER_DIR");
    if (dir.isEmpty()) return {};
    QDir().mkpath(dir);
    return dir + u'/' + name + QStringLiteral(".png");
  }
  // Partner notices: a live reply on `content`, and the spaces the jump knows.
  Q_INVOKABLE void liveReply(const QString& from, const QString& content, const QString& text) {
    partnerPulseProvider(*s.scope).onInteraction(QVariantMap{{"common_message_type", 2},
                                                             {"from_user_id", from},
                                                             {"from_name", "Name " + from},
                                                             {"team_id", "t1"},
                                                             {"content_id", content},
                                                             {"content", text}});
  }
  Q_INVOKABLE void markRead(const QString& key) { partnerPulseProvider(*s.scope).markItemRead(key); }

  ServiceFixture s{"me"};
  QList<Json> tops;
  QHash<QString, QList<Json>> replies;
  bool failPosts = false;
};

class Setup : public QObject {
  Q_OBJECT
 public Q_SLOTS:
  void qmlEngineAvailable(QQmlEngine* engine) {
    _driver = std::make_unique<TestDriver>();
    _driver->s.scope->attach(engine);
    engine->addImportPath(QStringLiteral("qrc:/"));
    qmlRegisterSingletonInstance("QuarnTest", 1, 0, "TestDriver", _driver.get());
    _driver->setLanguage(QStringLiteral("en"));
  }
  void cleanupTestCase() { _driver.reset(); }

 private:
  std::unique_ptr<TestDriver> _driver;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_comment_qml, Setup)
#include "tst_comment_qml.moc"
