// View tests of the focus pill and its full-window view over the real focus holder and the
// loopback fake service.
#include "core/state/root_scope.h"
#include "features/focus/focus_controller.h"
#include "features/team/watch_controller.h"
#include "quick_test_setup.h"

#include "../focus_fixture.h"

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
