// The models behind the focus pill, the matters panel, the start and finished sheets and the
// matter sheet, over a signed-in scope and the loopback fake service.
#include "features/editor/presentation/composing_controller.h"
#include "features/editor/presentation/publish_controller.h"
#include "features/focus/focus_button_model.h"
#include "features/focus/focus_session_model.h"
#include "features/focus/focus_start_model.h"
#include "features/matters/matter_sheet_model.h"
#include "features/team/watch_controller.h"
#include "focus_fixture.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_bridge.h"
#include "shared/util/toast_util.h"

#include <QSignalSpy>
#include <QtTest>

#include <ctime>

using namespace quarn;
using namespace quarn::test;
using namespace std::chrono_literals;

namespace {

// A fixture in space "t1" ("topic_enabled" from `topic`), with seven members known by name.
struct SpaceFixture : FocusFixture {
  // Both flags are read when a request arrives, not when the handler is set, so a test sets them
  // before it enters a space.
  bool topic = true;
  bool holdDetail = false;

  // The handlers keep a pointer to this fixture, so it has to stay where it was built. The base
  // class is complete by now, so the fake service is ready to take them.
  SpaceFixture() {
    fake.on("GET", kApi + "/team/detail", [this](const FakeRequest& r) {
      Json team{{"id", r.queryValue("team_id").toStdString()}, {"name", "Crew"}, {"topic_enabled", topic}};
      if (holdDetail) return FakeResponse::held("detail", FakeResponse::ok(team));
      return FakeResponse::ok(team);
    });
    // The ids 1001 to 1007 get the names Member 1 to Member 7; the signed-in user is the first of
    // them.
    fake.on("GET", kApi + "/team/members", [](const FakeRequest&) {
      Json list = Json::array();
      for (int i = 1; i <= 7; ++i)
        list.push_back({{"id", std::to_string(1000 + i)}, {"name", "Member " + std::to_string(i)}});
      return FakeResponse::ok(list);
    });
    fake.on("GET", kApi + "/team/groups", [](const FakeRequest&) { return FakeResponse::ok(Json::array()); });
    // A space without an entry of its own gets the shared `matters`, as they are at the time of
    // the request.
    fake.on("GET", kApi + "/content/matters", [this](const FakeRequest& r) {
      return FakeResponse::ok(mattersBySpace.value(r.queryValue("team_id"), matters));
    });
  }
  QMap<QString, Json> mattersBySpace;

  // This waits for the change of space, but the detail answer may still be on its way, so tests
  // wait for what depends on it.
  void enter(const QString& id) { await(watchProvider(*scope).changeTeam({id, "Crew " + id, {}})); }
  QString toast() { return toastProvider(*scope).state().text; }
};

}  // namespace

// The models are read and driven the way a view would do it, through roles, labels and signals.
// They share one scope with the controllers, so a tap on a model is checked by what it changes
// there and by the requests that reach the fake service.
class TestFocusViews : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase() {
    qputenv("TZ", "Asia/Shanghai");
    tzset();
  }
  // Runs before each test and each data row, so a switch to Chinese in one does not reach the
  // next.
  void init() { setGlobalL10n(lookupAppLocalizations(QStringLiteral("en"))); }

  void fmt_data() {
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("5 min 7 s") << 307 << "05:07";
    // Minutes are not turned into hours: 4500 / 60 is 75. Two digits are the least, not the most,
    // as 100:00 shows.
    QTest::newRow("75 min") << 4500 << "75:00";
    QTest::newRow("100 min") << 6000 << "100:00";
    QTest::newRow("nothing") << 0 << "00:00";
  }
  void fmt() {
    QFETCH(int, seconds);
    QFETCH(QString, text);
    QCOMPARE(FocusButtonModel::_fmt(seconds), text);
  }

  void pillAbsenceAndFaces() {
    SpaceFixture f;
    FocusButtonModel pill(*f.scope);
    QVERIFY(!pill.shown());  // personal view
    f.topic = false;
    f.enter("t1");
    // The request is awaited first and a round trip after it, so the answer has been handled when
    // the pill is found hidden. A check made earlier would pass just because the detail was still
    // loading.
    QTRY_COMPARE(f.fake.countOf("GET", kApi + "/team/detail"), 1);
    f.roundTrip();
    QVERIFY(!pill.shown());  // matters off
    f.topic = true;
    f.holdDetail = true;
    f.enter("t2");
    // With the answer on hold the pill has to stay hidden, although this space will turn out to
    // have matters.
    QTRY_COMPARE(f.fake.heldCount("detail"), 1);
    QVERIFY(!pill.shown());  // capabilities loading
    f.fake.release("detail");
    QTRY_VERIFY(pill.shown());
    QCOMPARE(pill.face(), QStringLiteral("idle"));
    QCOMPARE(pill.label(), QStringLiteral("Happenings"));

    f.enterEndsIn(100 * 60000);
    f.presentByMatter["m1"] = FocusFixture::presentList({FocusFixture::entry("1001", "Me", f.at(6000000))});
    QVERIFY(await(f.focus().start(FocusFixture::focusMatter(), 100)));
    // One pill goes through its faces without being rebuilt: idle, then running with the time left
    // (6000000 ms is 100:00), then finished.
    QCOMPARE(pill.face(), QStringLiteral("running"));
    QCOMPARE(pill.label(), QStringLiteral("100:00"));
    QSignalSpy running(&pill, &FocusButtonModel::openRunning);
    pill.tap();
    QCOMPARE(running.count(), 1);
    await(f.focus().finishEarly());
    QCOMPARE(pill.label(), QStringLiteral("Log takeaways"));
    setGlobalL10n(lookupAppLocalizations(QStringLiteral("zh")));
    // The label is made when it is asked for, so the same pill answers in the new language.
    QCOMPARE(pill.label(), QStringLiteral("记收获"));
  }

  // Mend: the panel opens only for the space it loaded.
  void idleTapOpensThePanelOfTheSameSpaceOnly() {
    SpaceFixture f;
    f.enter("t1");
    FocusButtonModel pill(*f.scope);
    QTRY_VERIFY(pill.shown());
    QSignalSpy panel(&pill, &FocusButtonModel::openMattersPanel);
    // An idle tap loads the space's matters first and asks for the panel when they are there,
    // hence the wait for the signal.
    pill.tap();
    QTRY_COMPARE(panel.count(), 1);

    // Replaces the handler so that the next load stays open while the space changes.
    f.fake.on("GET", kApi + "/content/matters", [](const FakeRequest&) {
      return FakeResponse::held("matters", FakeResponse::ok(Json{{"matters", Json::array()}}));
    });
    pill.tap();
    pill.tap();  // a second tap while loading does nothing
    QTRY_COMPARE(f.fake.heldCount("matters"), 1);
    // The load was started for t1. When its answer arrives the user is in t2, where a panel with
    // the matters of t1 would be wrong.
    f.enter("t2");
    f.fake.release("matters");
    f.roundTrip();
    // Still the one from the first tap. The round trip before it makes sure the released answer
    // has been handled.
    QCOMPARE(panel.count(), 1);
    // One load for the first tap and one for the two taps after it.
    QCOMPARE(f.fake.countOf("GET", kApi + "/content/matters"), 2);
  }

  void panelRows() {
    SpaceFixture f;
    f.matters = Json{{"matters", Json::array({FocusFixture::matter("m1", 3, "Study hall"),
                                              FocusFixture::matter("m2", 3, "Empty room"),
                                              FocusFixture::matter("m3", 1, "Run 5 km")})}};
    f.matters["matters"][0]["user_name"] = "Ann";
    f.matters["matters"][0]["participate_count"] = 4;
    f.presentByMatter["m1"] = FocusFixture::presentList({FocusFixture::entry("2", "A", f.at(60000)),
                                                         FocusFixture::entry("3", "B", f.at(60000)),
                                                         FocusFixture::entry("4", "C", f.at(60000))});
    f.presentByMatter["m2"] = FocusFixture::presentList({});
    // The panel takes its rows from the controller when it is built, so the load has to come
    // first.
    await(f.focus().loadMatters("t1"));
    FocusPanelModel panel(*f.scope);
    // Stops the test as soon as the model breaks a rule of QAbstractItemModel, such as a row
    // change without its signals.
    QAbstractItemModelTester tester(&panel, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QCOMPARE(panel.rowCount(), 3);
    auto at = [&](int row, int role) { return panel.data(panel.index(row), role); };
    // The name and the number come from the two fields set on m1 above; the three people present
    // are shown apart from the four who took part.
    QCOMPARE(at(0, FocusPanelModel::SubtitleRole).toString(), QStringLiteral("Ann · 4 participated"));
    QCOMPARE(at(0, FocusPanelModel::PresenceRole).toString(), QStringLiteral("3 here now"));
    QCOMPARE(at(1, FocusPanelModel::PresenceRole).toString(), QString());  // nobody present
    QCOMPARE(at(2, FocusPanelModel::PresenceRole).toString(), QString());  // not a presence kind
    QVERIFY(at(0, FocusPanelModel::PresenceKindRole).toBool());
    QVERIFY(!at(2, FocusPanelModel::PresenceKindRole).toBool());
    setGlobalL10n(lookupAppLocalizations(QStringLiteral("zh")));
    // The bridge is told about the new language as well, after which the same row has to give its
    // Chinese text.
    L10nBridge::instance()->refresh();
    QCOMPARE(at(0, FocusPanelModel::PresenceRole).toString(), QStringLiteral("此刻 3 人"));
    // The kinds under "Start:", and where each goes.
    const QVariantList kinds = panel.kinds();
    QVERIFY(!kinds.isEmpty());
    int presence = 0;
    for (const QVariant& k : kinds) presence += k.toMap().value("presence").toBool() ? 1 : 0;
    // Exactly one of the kinds on offer leads to a focus session; the others go to the composer.
    QCOMPARE(presence, 1);
    FocusButtonModel pill(*f.scope);
    pill._startComposeWithKind(1);
    // Kind 1 opens the composer, with a draft that others can join and that carries the kind.
    QVERIFY(composingProvider(*f.scope).state());
    QVERIFY(publishProvider(*f.scope).joinable());
    QCOMPARE(publishProvider(*f.scope).matterKind(), 1);
    // The list stays as it was while the panel is open.
    await(f.focus().loadMatters(""));
    QCOMPARE(panel.rowCount(), 3);
  }

  // A "Start:" button: the focus kind asks for the start sheet of a new matter and composes
  // nothing; every other kind opens the composer on a draft starting a matter of that kind.
  void startKinds_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("sheet");
    QTest::newRow("get it done") << 0 << false;
    QTest::newRow("keep it up") << 1 << false;
    QTest::newRow("decide") << 2 << false;
    QTest::newRow("focus") << 3 << true;
  }
  void startKinds() {
    QFETCH(int, code);
    QFETCH(bool, sheet);
    SpaceFixture f;
    FocusPanelModel panel(*f.scope);
    QSignalSpy asked(&panel, &FocusPanelModel::startSheetRequested);
    panel.startKind(code);
    // The two outcomes exclude each other: either the start sheet is asked for, or the composer
    // opens on a joinable draft.
    QCOMPARE(asked.count(), sheet ? 1 : 0);
    QCOMPARE(composingProvider(*f.scope).state(), !sheet);
    QCOMPARE(publishProvider(*f.scope).joinable(), !sheet);
    // The kind is checked only when a draft was made; the focus kind leaves none.
    if (!sheet) QCOMPARE(publishProvider(*f.scope).matterKind(), code);
  }

  void startSheet() {
    SpaceFixture f;
    f.enter("t1");

    {
      // No matters are loaded yet, so the sheet can only create one, and its labels say so. The
      // sheet opened after the load offers a choice and has other texts.
      FocusStartModel sheet(*f.scope);
      sheet.open(false, {});
      QVERIFY(sheet.creating());
      QCOMPARE(sheet.newChipLabel(), QStringLiteral("Start a focus"));
      QCOMPARE(sheet.buttonLabel(), QStringLiteral("Launch and start"));
    }
    f.matters = Json{
        {"matters", Json::array({FocusFixture::matter("m1", 3, "Study"), FocusFixture::matter("m2", 1)})}};
    await(f.focus().loadMatters("t1"));
    FocusStartModel sheet(*f.scope);
    QAbstractItemModelTester tester(&sheet, QAbstractItemModelTester::FailureReportingMode::Fatal);
    sheet.open(false, QVariantMap{{"id", "m1"}, {"kind", 3}, {"title", "Study"}});
    // m2 is of kind 1 and cannot be focused on, so one row is left of two.
    QCOMPARE(sheet.rowCount(), 1);  // focus matters only
    QCOMPARE(sheet.chosenId(), QStringLiteral("m1"));
    QCOMPARE(sheet.newChipLabel(), QStringLiteral("+ Start new"));
    QCOMPARE(sheet.buttonLabel(), QStringLiteral("Start focus"));
    QVERIFY(sheet.data(sheet.index(0), FocusStartModel::ChosenRole).toBool());
    // Choosing a new matter drops the chosen row; the two exclude each other.
    sheet.chooseNew();
    QVERIFY(sheet.creating());
    QVERIFY(!sheet.data(sheet.index(0), FocusStartModel::ChosenRole).toBool());

    // An empty title: the toast and no request.
    f.fake.clearLog();
    sheet.setTitle("   ");
    QSignalSpy done(&sheet, &FocusStartModel::done);
    // The blank title is refused on the spot: the toast is there right after the call, and `done`
    // is not emitted, so the sheet can stay for another try.
    sheet.start();
    QCOMPARE(f.toast(), QStringLiteral("Write what you'll focus on first"));
    f.roundTrip();
    QCOMPARE(f.fake.requests().size(), 1);  // the round trip's own
    QCOMPARE(done.count(), 0);

    // Mend: a double tap on "Launch and start" creates one matter.
    f.fake.on("POST", kApi + "/content", [](const FakeRequest&) {
      return FakeResponse::held("create", FakeResponse::ok(Json{{"id", "n1"}}));
    });
    f.enterEndsIn(45 * 60000);
    f.presentByMatter["n1"] = FocusFixture::presentList({FocusFixture::entry("1001", "Me", f.at(2700000))});
    sheet.setTitle("Weekly report sprint");
    sheet.setMinutes(45);
    sheet.start();
    // Ignored because the sheet is busy. Without that a second matter would be created.
    sheet.start();
    QVERIFY(sheet.busy());
    QTRY_COMPARE(f.fake.heldCount("create"), 1);
    f.fake.release("create");
    QTRY_COMPARE(done.count(), 1);
    // The argument tells whether the start worked; the failing start in the next test emits the
    // same signal with false.
    QCOMPARE(done.first().first().toBool(), true);
    QCOMPARE(f.fake.countOf("POST", kApi + "/content"), 1);
    // The chosen 45 minutes have to reach the service in place of the default 25.
    QCOMPARE(QString::fromStdString(f.only(kApi + "/focus/enter").json()["minutes"].dump()),
             QStringLiteral("45"));
    QVERIFY(f.focus().running());
  }

  void failedStartShowsItsToast() {
    SpaceFixture f;
    f.enter("t1");
    f.fake.on("POST", kApi + "/focus/enter",
              [](const FakeRequest&) { return FakeResponse::error(500, 500, "x"); });
    FocusStartModel sheet(*f.scope);
    sheet.open(false, QVariantMap{{"id", "m1"}, {"kind", 3}, {"title", "Study"}});
    QSignalSpy done(&sheet, &FocusStartModel::done);
    sheet.start();
    // Unlike a blank title, a refused start does emit `done`, with false, and the controller is
    // left idle with the toast giving the reason.
    QTRY_COMPARE(done.count(), 1);
    QCOMPARE(done.first().first().toBool(), false);
    QCOMPARE(f.toast(), QStringLiteral("Couldn't start, please try again"));
    QVERIFY(f.focus().idle());
  }

  void sessionViews_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("draft");
    QTest::addColumn<QString>("title");
    QTest::newRow("en") << "en"
                        << "Focused for 10 min, "
                        << "Focused for 10 min";
    QTest::newRow("zh") << "zh"
                        << "专注了 10 分钟，"
                        << "专注了 10 分钟";
  }
  void sessionViews() {
    QFETCH(QString, lang);
    QFETCH(QString, draft);
    QFETCH(QString, title);
    setGlobalL10n(lookupAppLocalizations(lang));
    SpaceFixture f;
    f.enterEndsIn(25 * 60000);
    f.presentByMatter["m1"] = FocusFixture::presentList({FocusFixture::entry("2", "Ann", f.at(60000)),
                                                         FocusFixture::entry("3", "Bo", f.at(60000)),
                                                         FocusFixture::entry("1001", "Cy", f.at(1500000))});
    QVERIFY(await(f.focus().start(FocusFixture::focusMatter(), 25)));
    // The list arrives after the start has returned, and the presence line is built from it in the
    // order the service gave.
    QTRY_COMPARE(f.focus().state().present.size(), 3);
    QCOMPARE(f.focus().presenceLine(), lang == "en" ? QStringLiteral("3 here now: Ann、Bo、Cy")
                                                    : QStringLiteral("此刻 3 人:Ann、Bo、Cy"));
    // The user is now the only entry, with an empty name, so the line has to use its own sentence
    // and not a list of names.
    f.presentByMatter["m1"] = FocusFixture::presentList({FocusFixture::entry("1001", "", f.at(1500000))});
    // 24 min 20 s are 1460 ticks, the last refresh among them at 1440. It leaves 40 s of the 1500,
    // which gives both the text 00:40 and the ring's share.
    f.advance(24min + 20s);
    QTRY_COMPARE(f.focus().presenceLine(), lang == "en"
                                               ? QStringLiteral("You're the only one focusing right now")
                                               : QStringLiteral("此刻只有你在专注"));
    QCOMPARE(f.focus().timeText(), QStringLiteral("00:40"));
    QCOMPARE(f.focus().ringProgress(), 40.0 / 1500.0);
    // The time now is 1460 s after the start; taking off 1460 and adding 630 puts it at 10 min 30
    // s, so the finish counts 10 whole minutes.
    f.tp.clock->setNow(f.now().addSecs(-(24 * 60 + 20) + 10 * 60 + 30));  // back to 10 min 30 s in
    FocusSessionModel session(*f.scope);
    QSignalSpy finished(&session, &FocusSessionModel::finishDone);
    session.finish();
    // A second finish while the first one runs is ignored: one leave request and one signal.
    session.finish();
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(f.fake.countOf("POST", kApi + "/focus/leave"), 1);
    QVERIFY(f.focus().finished());
    // Has to come before logTakeaway, which resets the controller; the minutes in the title and in
    // the draft are those taken here.
    session.takeElapsed();
    QCOMPARE(session.finishedTitle(), title);
    session.logTakeaway();
    // The draft ends in a comma so that the user can write on; the title is the same sentence
    // without it.
    QCOMPARE(publishProvider(*f.scope).content(), draft);
    QCOMPARE(publishProvider(*f.scope).matterId(), QStringLiteral("m1"));
    QCOMPARE(publishProvider(*f.scope).matterTitle(), QStringLiteral("Study hall"));
    QVERIFY(composingProvider(*f.scope).state());
    QVERIFY(f.focus().idle());
  }

  void matterSheet() {
    SpaceFixture f;
    f.enter("t1");
    Json people = Json::array();
    // The participants carry ids only. Names have to come from the space's members, and 1002 is
    // found there as Member 2.
    for (int i = 1; i <= 12; ++i) people.push_back({{"user_id", std::to_string(1000 + i)}});
    f.fake.on("GET", kApi + "/participate", [people](const FakeRequest&) {
      return FakeResponse::ok(Json{{"participants", people}});
    });
    f.fake.on("GET", kApi + "/participate/joined", [](const FakeRequest&) {
      return FakeResponse::ok(Json{{"joined", false}});
    });
    // Held, so that both taps on join fall within one request.
    f.fake.on("POST", kApi + "/participate", [](const FakeRequest&) {
      return FakeResponse::held("join", FakeResponse::ok(Json::object()));
    });
    f.fake.on("POST", kApi + "/content/matter-close", [](const FakeRequest&) {
      return FakeResponse::error(403, 40304, "only_initiator_or_admin_can_end");
    });
    MatterSheetModel sheet(*f.scope);
    QAbstractItemModelTester tester(&sheet, QAbstractItemModelTester::FailureReportingMode::Fatal);
    sheet.setMatter(
        QVariantMap{{"id", "m3"}, {"teamId", "t1"}, {"userId", "1001"}, {"kind", 1}, {"title", "Run"}});
    sheet.load();
    // At most eight people get a row, while the count text still speaks of all twelve.
    QTRY_COMPARE(sheet.rowCount(), 8);
    QCOMPARE(sheet.countText(), QStringLiteral("12 together"));
    QCOMPARE(sheet.data(sheet.index(1), MatterSheetModel::NameRole).toString(), QStringLiteral("Member 2"));
    // The matter's userId is 1001, the signed-in user.
    QVERIFY(sheet.isInitiator());
    QVERIFY(!sheet.isVote());
    QVERIFY(!sheet.joined());

    // Mend: a double-tapped join sends one POST.
    sheet.join();
    // Dropped while the first join waits for its answer.
    sheet.join();
    QTRY_COMPARE(f.fake.heldCount("join"), 1);
    f.fake.release("join");
    QTRY_VERIFY(sheet.joined());
    QCOMPARE(f.fake.countOf("POST", kApi + "/participate"), 1);
    QCOMPARE(f.toast(), QStringLiteral("You're in, let's go"));

    // "Wrap up" asks first, once; "Reconsider" or an answer nobody asked for sends nothing.
    QSignalSpy asked(&sheet, &MatterSheetModel::wrapUpQuestionRequested);
    // No question is open yet, so even a yes must do nothing.
    sheet.answerWrapUp(true);
    sheet.askWrapUp();
    // The question is still open, so it is not asked a second time.
    sheet.askWrapUp();
    QCOMPARE(asked.count(), 1);
    sheet.answerWrapUp(false);
    // The "no" before it has closed the question, so this "yes" answers nothing.
    sheet.answerWrapUp(true);
    QCOMPARE(f.fake.countOf("POST", kApi + "/content/matter-close"), 0);

    // A refused wrap-up names who may, and the sheet stays.
    QSignalSpy close(&sheet, &MatterSheetModel::closeRequested);
    sheet.askWrapUp();
    QCOMPARE(asked.count(), 2);
    // Now a question is open, and the yes starts the request.
    sheet.answerWrapUp(true);
    sheet.askWrapUp();  // while it runs: no second question
    QCOMPARE(asked.count(), 2);
    // A direct call while the request runs is dropped too, which the single POST counted below
    // shows.
    sheet.wrapUp();
    QTRY_COMPARE(f.toast(), QStringLiteral("Couldn't wrap up (only the initiator or an admin can)"));
    // After a refusal the sheet does not ask to be closed, so the user can try again.
    QCOMPARE(close.count(), 0);
    QCOMPARE(f.fake.countOf("POST", kApi + "/content/matter-close"), 1);
    f.fake.on("POST", kApi + "/content/matter-close",
              [](const FakeRequest&) { return FakeResponse::ok(Json::object()); });
    // The refused attempt is over, so the sheet accepts a new one, and this time it asks to be
    // closed.
    sheet.wrapUp();
    QTRY_COMPARE(close.count(), 1);
    QCOMPARE(f.toast(), QStringLiteral("Wrapped up; everyone's progress is kept"));
    QTRY_COMPARE(f.fake.countOf("GET", kApi + "/content/matters"), 1);  // reloads the space's matters

    // A member sees no wrap-up; a vote matter only the hint.
    MatterSheetModel other(*f.scope);
    // The owner is another user and the kind is 2, so the sheet shows a vote and no right to end
    // it.
    other.setMatter(QVariantMap{{"id", "m4"}, {"teamId", "t1"}, {"userId", "1002"}, {"kind", 2}});
    QVERIFY(!other.isInitiator());
    QVERIFY(other.isVote());
    QSignalSpy otherAsked(&other, &MatterSheetModel::wrapUpQuestionRequested);
    // The model itself refuses to ask, so this does not depend on the view hiding the button.
    other.askWrapUp();
    QCOMPARE(otherAsked.count(), 0);
  }
};

// The models need no window, so a core application with its event loop is enough.
QTEST_GUILESS_MAIN(TestFocusViews)
#include "tst_focus_views.moc"
