// A focus session against a real stand-in: a new focus, then one with partners, finished, and
// a takeaway posted into the matter.
#include "await_task.h"
#include "core/state/root_scope.h"
#include "features/editor/data/focus_api.h"
#include "features/editor/presentation/publish_controller.h"
#include "features/focus/focus_controller.h"
#include "features/focus/focus_session_model.h"
#include "features/team/virtual_controller.h"
#include "features/team/watch_controller.h"
#include "features/user/user_info_controller.h"
#include "l10n/app_localizations.h"
#include "standin_process.h"
#include "test_platform.h"

#include <QtTest>

using namespace quarn;
using namespace quarn::test;

// The steps form one story and depend on each other: sign in, load the space, run a session alone,
// run one with partners, then publish. The session with partners needs the controller idle again
// after the first.
class TestFocusEndToEnd : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void focusFinishAndTakeaway() {
    setGlobalL10n(lookupAppLocalizations(QStringLiteral("en")));
    StandinProcess standin(QStringLiteral(QUARN_STANDIN_PATH), {});
    QVERIFY(standin.port != 0);
    TestPlatform tp;
    // End times come from a separate process, so the clock is set to the real time to make them
    // lie ahead.
    tp.clock->setNow(QDateTime::currentDateTimeUtc());
    tp.env[QStringLiteral("QUARN_SERVICE_URL")] = standin.endpoint();
    tp.secureStore->values[QStringLiteral("user_id")] = QStringLiteral("1001");
    // The address and the stored sign-in are put in place before RootScope is built on this
    // platform.
    tp.secureStore->values[QStringLiteral("access_token")] = QStringLiteral("token-1");
    RootScope scope(tp.platform());
    await(userInfoProvider(scope).fetch());
    await(virtualProvider(scope).fetch());
    // The order matters: the current space is dereferenced here and has to be filled by the fetch
    // before it.
    await(watchProvider(scope).changeTeam(*virtualProvider(scope).state().currentVirtualObject));
    QCOMPARE(watchProvider(scope).teamId(), QStringLiteral("t1"));

    FocusController& focus = focusProvider(scope);
    await(focus.loadMatters(QStringLiteral("t1")));
    const auto studyHall = std::find_if(focus.state().matters.begin(), focus.state().matters.end(),
                                        [](const SpaceMatter& m) { return m.kind == 3; });
    QVERIFY(studyHall != focus.state().matters.end());
    // A copy, because the iterator points into the controller's list, which later loads replace.
    const SpaceMatter hall = *studyHall;
    // Both are partners: the controller is idle, so the user is not one of them.
    QCOMPARE(focus.state().presentCounts.value(hall.id), 2);
    QVERIFY(focus.idle());

    // A new focus matter, entered alone and finished early.
    QVERIFY(await(focus.startNew(QStringLiteral("t1"), QStringLiteral("E2E sprint"), 25)));
    QVERIFY(focus.running());
    QTRY_COMPARE(focus.state().present.size(), 1);
    await(focus.finishEarly());
    QVERIFY(focus.finished());
    focus.reset();
    // The reset has emptied the counts, so they are read from the service again.
    await(focus.loadMatters(QStringLiteral("t1")));
    const auto sprint =
        std::find_if(focus.state().matters.begin(), focus.state().matters.end(),
                     [](const SpaceMatter& m) { return m.title == QLatin1String("E2E sprint"); });
    QVERIFY(sprint != focus.state().matters.end());
    QCOMPARE(sprint->kind, 3);
    QCOMPARE(focus.state().presentCounts.value(sprint->id), 0);  // left

    // The study hall with its two partners.
    QVERIFY(await(focus.start(hall, 25)));
    // The two partners and the user.
    QTRY_COMPARE(focus.state().present.size(), 3);
    QVERIFY(focus.presenceLine().startsWith(QStringLiteral("3 here now: ")));
    FocusSessionModel session(scope);
    // The spy is attached before finish so that it cannot miss the signal.
    QSignalSpy done(&session, &FocusSessionModel::finishDone);
    session.finish();
    QTRY_COMPARE(done.count(), 1);
    // The minutes are taken before logTakeaway, which puts the controller back to idle.
    session.takeElapsed();
    // Hardly any time has passed, and the lowest value is 1.
    QCOMPARE(session.elapsed(), 1);
    session.logTakeaway();
    QVERIFY(focus.idle());
    PublishController& publish = publishProvider(scope);
    QCOMPARE(publish.matterId(), hall.id);
    // The draft already holds "Focused for 1 min, "; the text is added to it.
    publish.setContent(publish.content() + QStringLiteral("read two papers"));
    QVERIFY(await(publish.publish(QStringLiteral("t1"))));

    const Json records = await(focusApiProvider(scope).matterRecords(hall.id));
    bool found = false;
    // The type is checked first because value() throws on anything but an object.
    for (const Json& r : records)
      found = found || (r.is_object() && r.value("content", "") == "Focused for 1 min, read two papers");
    QVERIFY(found);
    // Left: the service no longer lists the user there.
    const QList<FocusPresent> present = await(focusApiProvider(scope).present(hall.id));
    // Down from three, so the finish did reach the service.
    QCOMPARE(present.size(), 2);
  }
};

QTEST_GUILESS_MAIN(TestFocusEndToEnd)
#include "tst_focus_e2e.moc"
