// View tests of the focus pill, its sheets and the matter sheet over the real focus holder and
// the loopback fake service.
#include "core/state/root_scope.h"
#include "features/editor/presentation/composing_controller.h"
#include "features/editor/presentation/publish_controller.h"
#include "features/focus/focus_controller.h"
#include "features/team/watch_controller.h"
#include "quick_test_setup.h"

#include "../focus_fixture.h"

#include "shared/util/toast_util.h"

#include <QtQuickTest>

using namespace quarn;
using namespace quarn::test;

// The `TestDriver` singleton: a running session and a "/focus/leave" that can be held.
class TestDriver : public test::QuickTestDriver {
  Q_OBJECT
 public:
  RootScope& rootScope() { return *f.scope; }
  TestDriver() {
    f.fake.on("GET", kApi + "/team/detail", [](const FakeRequest&) {
      return FakeResponse::ok(Json{{"id", "t1"}, {"name", "Crew"}, {"topic_enabled", true}});
    });
    f.fake.on("GET", kApi + "/team/members",
              [](const FakeRequest&) { return FakeResponse::ok(Json::array()); });
    f.fake.on("GET", kApi + "/team/groups",
              [](const FakeRequest&) { return FakeResponse::ok(Json::array()); });
    f.fake.on("POST", kApi + "/focus/leave", [this](const FakeRequest&) {
      const FakeResponse answer = FakeResponse::ok(Json::object());
      return holdLeave ? FakeResponse::held("leave", answer) : answer;
    });
  }

  // In space "t1", a 25-minute session in "Study hall" with 25 minutes left.
  Q_INVOKABLE bool startSession() {
    await(watchProvider(*f.scope).changeTeam({QStringLiteral("t1"), QStringLiteral("Crew"), {}}));
    return f.startSession(25 * 60000);
  }
  // In space "t1" with the matters of `json` ({"matters": [...]}) listed.
  Q_INVOKABLE void enterSpace(const QString& json) {
    f.matters = Json::parse(json.toStdString());
    await(watchProvider(*f.scope).changeTeam({QStringLiteral("t1"), QStringLiteral("Crew"), {}}));
  }
  // Every `method` `path` (under the API) answers `body` from now on.
  Q_INVOKABLE void answer(const QString& method, const QString& path, const QString& body) {
    const Json json = Json::parse(body.toStdString());
    f.fake.on(method, kApi + path, [json](const FakeRequest&) { return FakeResponse::ok(json); });
  }
  // "/focus/enter" starts sessions of `minutes` in which the user is present in `matterId`.
  Q_INVOKABLE void sessionsLast(int minutes, const QString& matterId) {
    const qint64 ms = qint64(minutes) * 60000;
    f.enterEndsIn(ms);
    f.presentByMatter[matterId] = FocusFixture::presentList({FocusFixture::entry("1001", "Me", f.at(ms))});
  }
  // As sessionsLast, but each "/focus/enter" waits under the hold "enter".
  Q_INVOKABLE void holdEnters(int minutes, const QString& matterId) {
    sessionsLast(minutes, matterId);
    const qint64 ms = qint64(minutes) * 60000;
    f.fake.on("POST", kApi + "/focus/enter", [this, ms](const FakeRequest&) {
      return FakeResponse::held("enter", FakeResponse::ok(Json{{"until", f.at(ms)}}));
    });
  }
  Q_INVOKABLE int count(const QString& method, const QString& path) const {
    return f.fake.countOf(method, kApi + path);
  }
  Q_INVOKABLE QString lastBody(const QString& path) const {
    const QList<FakeRequest> seen = f.fake.requestsTo(kApi + path);
    return seen.isEmpty() ? QString() : QString::fromUtf8(seen.last().body);
  }
  Q_INVOKABLE QString toast() const { return toastProvider(*f.scope).state().text; }
  Q_INVOKABLE bool composing() const { return composingProvider(*f.scope).state(); }
  Q_INVOKABLE QString draftText() const { return publishProvider(*f.scope).content(); }
  Q_INVOKABLE void stopComposing() { composingProvider(*f.scope).stop(); }
  Q_INVOKABLE void setHoldLeave(bool hold) { holdLeave = hold; }
  Q_INVOKABLE int held(const QString& key) const { return f.fake.heldCount(key); }
  Q_INVOKABLE void release(const QString& key) { f.fake.release(key); }
  Q_INVOKABLE QString phase() const {
    switch (f.focus().state().phase) {
      case FocusPhase::idle:
        return QStringLiteral("idle");
      case FocusPhase::running:
        return QStringLiteral("running");
      case FocusPhase::finished:
        return QStringLiteral("finished");
    }
    return {};
  }
  Q_INVOKABLE void reset() { f.focus().reset(); }

  mutable FocusFixture f;
  bool holdLeave = false;
};

using Setup = test::QuickTestSetupFor<TestDriver>;

QUICK_TEST_MAIN_WITH_SETUP(tst_focus_qml, Setup)
#include "tst_focus_qml.moc"
