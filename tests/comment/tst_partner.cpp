// Partner updates: the poll client's reading rules, the notices holder, its gate and accounts.
#include "core/http/api_exception.h"
#include "core/state/root_scope.h"
#include "core/window/window_visible_controller.h"
#include "features/editor/presentation/selected_group_controller.h"
#include "features/partner/partner_api.h"
#include "features/partner/partner_notices_model.h"
#include "features/partner/partner_pulse_controller.h"
#include "features/partner/pending_comment_jump_controller.h"
#include "features/team/virtual_controller.h"
#include "features/team/watch_controller.h"
#include "l10n/app_localizations.h"
#include "shared/util/toast_util.h"

#include "comment_fixture.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace quarn;
using namespace quarn::test;

// Lets Json travel through QVariant, which addColumn<Json> and QFETCH depend on. It must stand at
// global scope and ahead of its first use.
Q_DECLARE_METATYPE(Json)

namespace {

Json row(const QString& user, const QString& content, int count, const QDateTime& created) {
  Json r = Json::object();
  r["user_id"] = user.toStdString();
  r["name"] = ("Name " + user).toStdString();
  r["content_id"] = content.toStdString();
  r["team_id"] = "t1";
  r["snippet"] = "snip";
  r["comment_count"] = count;
  // Milliseconds and the UTC mark are kept so that the time read back equals the one given;
  // postsAndTheSevenDays compares them exactly.
  r["created_time"] = created.toUTC().toString(Qt::ISODateWithMs).toStdString();
  return r;
}

struct Pulse {
  ServiceFixture s{"me"};
  QList<Json> rows;
  bool hold = false;

  // The handler reads rows and hold at each request, so a test steers the next poll by changing
  // them in between. It captures this, so a Pulse must not be copied or moved after construction.
  Pulse() {
    signIn(s, "me");
    s.fake.on("GET", kApi + "/partner/updates", [this](const FakeRequest&) {
      Json list = Json::array();
      for (const Json& r : rows) list.push_back(r);
      Json body = Json::object();
      body["updates"] = list;
      FakeResponse answer = FakeResponse::ok(body);
      // The body is built when the request arrives. A held answer therefore keeps the rows of that
      // moment, whatever the test changes before releasing it.
      return hold ? FakeResponse::held("poll", answer) : answer;
    });
  }
  PartnerPulseController& ctl() { return partnerPulseProvider(*s.scope); }
  int polls() const { return s.fake.countOf("GET", kApi + "/partner/updates"); }
  // Runs the next periodic poll and waits for its answer.
  void tick() {
    // Counted before the clock moves, so the wait is for exactly one further request: a second
    // poll in the same period would not match. The 30 ms after it are real time for the answer to
    // be taken in.
    const int before = polls();
    s.tp.clock->advance(std::chrono::seconds(90));
    QTRY_COMPARE_WITH_TIMEOUT(polls(), before + 1, 5000);
    QTest::qWait(30);
  }
  void start() {
    // The call is made for its effect: fetching the controller brings it to life, and its first
    // poll follows without the clock moving.
    ctl();
    QTRY_COMPARE_WITH_TIMEOUT(polls(), 1, 5000);
    QTest::qWait(30);
  }
  QDateTime now() const { return s.tp.clock->now(); }
  // Refers into the current state, so call it again after each change instead of keeping the
  // reference.
  const QList<PartnerNotice>& notices() { return ctl().state().notices; }
  // Lets the live notices of the burst under way be merged.
  void endBurst() { s.tp.clock->advance(PartnerPulseController::kBurstWindow); }
};

// The type is a QVariant because the tests pass it as an integer, a double and text. The "R "
// prefix differs from the "Name " of polled rows, which shows where a notice took its name from.
QVariantMap live(const QVariant& type, const QString& from, const QString& content, const QString& text) {
  return {
      {"kind", "common"}, {"common_message_type", type}, {"from_user_id", from}, {"from_name", "R " + from},
      {"team_id", "t1"},  {"content_id", content},       {"content", text}};
}

}  // namespace

class TestPartner : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // Faults fall in two groups. A wrong outer shape or a text count fails the whole call, while a
  // row that is no object or has an empty id is only left out.
  void reading_data() {
    QTest::addColumn<Json>("answer");
    QTest::addColumn<int>("rows");  // -1: the call fails
    QTest::newRow("not an object") << Json::parse("[1]") << -1;
    QTest::newRow("updates not a list") << Json::parse(R"({"updates":{}})") << -1;
    QTest::newRow("updates missing") << Json::parse(R"({"list":[]})") << -1;
    QTest::newRow("updates empty") << Json::parse(R"({"updates":[]})") << 0;
    // Of the three rows only the object survives, and its numeric user id 5 is read as the text
    // "5".
    QTest::newRow("non-object rows skipped")
        << Json::parse(R"({"updates":[1,"x",{"user_id":5,"content_id":"c"}]})") << 1;
    QTest::newRow("empty ids dropped")
        << Json::parse(R"({"updates":[{"user_id":"","content_id":"c"},{"user_id":"u","content_id":""}]})")
        << 0;
    QTest::newRow("text count fails")
        << Json::parse(R"({"updates":[{"user_id":"u","content_id":"c","comment_count":"3"}]})") << -1;
    // A null count is accepted as 0, unlike the text count in the row above, so the update is
    // kept.
    QTest::newRow("null count is 0")
        << Json::parse(R"({"updates":[{"user_id":"u","content_id":"c","comment_count":null}]})") << 1;
  }
  void reading() {
    QFETCH(Json, answer);
    QFETCH(int, rows);
    ServiceFixture s("me");
    s.fake.on("GET", kApi + "/partner/updates",
              [answer](const FakeRequest&) { return FakeResponse::ok(answer); });
    PartnerApi& api = partnerApiProvider(*s.scope);
    if (rows < 0) {
      QVERIFY_THROWS_EXCEPTION(ApiException, await(api.updates()));
      return;
    }
    const QList<PartnerUpdate> read = await(api.updates());
    QCOMPARE(read.size(), rows);
    if (rows == 1) {
      QVERIFY(read[0].userId == "5" || read[0].userId == "u");  // the string form of the value
      QCOMPARE(read[0].createdTime, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));  // missing time: the epoch
      QCOMPARE(read[0].commentCount, 0);
    }
    QCOMPARE(s.only(kApi + "/partner/updates").rawQuery, QString());
  }

  void firstPollOnlyPrimesAlsoAfterAnAccountChange() {
    Pulse p;
    p.rows << row("u1", "r1", 0, p.now());
    p.start();
    QVERIFY(p.notices().isEmpty());
    // The first answer only became the baseline, so r1 stays silent even though it is recent. A
    // record that appears after it is announced.
    p.rows << row("u2", "r2", 0, p.now());
    p.tick();
    QCOMPARE(p.notices().size(), 1);
    // Changing the account drops the notices at once and the baseline with them. The next answer
    // holds three rows, yet none is announced.
    signIn(p.s, "other");
    QVERIFY(p.notices().isEmpty());
    p.rows << row("u3", "r3", 0, p.now());
    p.tick();
    QVERIFY(p.notices().isEmpty());  // primes again
  }

  // One answer of another shape fails the poll: the baseline stays, so the next good answer
  // announces only what changed since the last good one.
  void malformedAnswerKeepsTheBaseline() {
    Pulse p;
    bool malformed = false;
    // Replaces the handler set up by Pulse, as this test has to switch between a good and a
    // malformed body.
    p.s.fake.on("GET", kApi + "/partner/updates", [&](const FakeRequest&) {
      if (malformed) return FakeResponse::ok(Json::parse(R"({"updates":"later"})"));
      Json list = Json::array();
      for (const Json& r : p.rows) list.push_back(r);
      return FakeResponse::ok(Json{{"updates", list}});
    });
    p.rows << row("u1", "r1", 2, p.now()) << row("u2", "r2", 0, p.now());
    p.start();
    malformed = true;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[partner\\] 拉伙伴动态失败: ")));
    p.tick();
    QVERIFY(p.notices().isEmpty());
    malformed = false;
    // Against the kept baseline only r1 has grown, from 2 to 3, which gives one notice with a
    // delta of 1. A lost baseline would have primed again and announced nothing.
    p.rows[0]["comment_count"] = 3;
    p.tick();
    QCOMPARE(p.notices().size(), 1);
    QCOMPARE(p.notices()[0].key(), QStringLiteral("c|false|r1"));
    QCOMPARE(p.notices()[0].commentDelta, 1);
  }

  void postsAndTheSevenDays() {
    Pulse p;
    p.start();
    const QDateTime posted = p.now().addSecs(-3600);
    // The baseline is empty, so both records are new to the controller. The one from eight days
    // ago lies outside the seven days and is passed over.
    p.rows << row("u1", "r1", 0, posted) << row("u2", "r2", 0, p.now().addDays(-8));
    p.tick();
    QCOMPARE(p.notices().size(), 1);
    const PartnerNotice& n = p.notices()[0];
    QVERIFY(n.isPost);
    // A post is keyed by its user, not by its record. That is why r9 later takes the place of r1
    // instead of adding a second notice.
    QCOMPARE(n.key(), QStringLiteral("post|u1"));
    QCOMPARE(n.time, posted);
    QCOMPARE(n.commentDelta, 0);
    // Posting twice between reads keeps one notice, with the newer record.
    p.rows[0] = row("u1", "r9", 0, p.now());
    p.tick();
    QCOMPARE(p.notices().size(), 1);
    QCOMPARE(p.notices()[0].contentId, QStringLiteral("r9"));
  }

  void commentGrowth() {
    Pulse p;
    p.rows << row("u1", "r1", 3, p.now());
    p.start();
    p.rows[0]["comment_count"] = 5;
    p.tick();
    QCOMPARE(p.notices().size(), 1);
    QCOMPARE(p.notices()[0].commentDelta, 2);
    QCOMPARE(p.notices()[0].key(), QStringLiteral("c|false|r1"));
    // Reading a notice does not restart its count. The next growth from 5 to 6 raises the delta
    // from 2 to 3 and makes the notice unread again.
    p.ctl().markItemRead("c|false|r1");
    QCOMPARE(p.ctl().state().unread(), 0);
    p.rows[0]["comment_count"] = 6;
    p.tick();
    QCOMPARE(p.notices()[0].commentDelta, 3);
    QVERIFY(!p.notices()[0].read);
    // A falling count announces nothing but lowers the baseline to 4. The later 5 then counts as
    // one new comment and lifts the delta to 4; measured against 6 it would have been no growth.
    p.rows[0]["comment_count"] = 4;
    p.tick();
    p.rows[0]["comment_count"] = 4;
    p.tick();
    QCOMPARE(p.notices()[0].commentDelta, 3);
    p.rows[0]["comment_count"] = 5;  // measured from the lowered baseline
    p.tick();
    QCOMPARE(p.notices()[0].commentDelta, 4);
  }

  void liveNotices() {
    Pulse p;
    p.rows << row("u1", "r1", 1, p.now());
    p.start();
    QSignalSpy changes(&p.ctl(), &HolderBase::stateChanged);
    // Two replies to the same record inside one burst end as a single notice: the delta counts
    // both, while name and snippet come from the later one. The type is accepted as a number or as
    // text.
    p.ctl().onInteraction(live(2, "u5", "r1", "first"));
    p.ctl().onInteraction(live("2", "u6", "r1", "second"));
    // Stops one millisecond short of the window, so that the next step shows the merge happens at
    // its end and not earlier.
    p.s.tp.clock->advance(PartnerPulseController::kBurstWindow - std::chrono::milliseconds(1));
    QVERIFY(p.notices().isEmpty());
    p.s.tp.clock->advance(std::chrono::milliseconds(1));
    QCOMPARE(changes.count(), 1);  // the burst, merged once
    QCOMPARE(p.notices().size(), 1);
    QCOMPARE(p.notices()[0].commentDelta, 2);
    QCOMPARE(p.notices()[0].name, QStringLiteral("R u6"));
    QCOMPARE(p.notices()[0].snippet, QStringLiteral("second"));
    QVERIFY(p.notices()[0].replyToMe);
    p.ctl().onInteraction(live(2.0, "u5", "r2", "x"));
    p.endBurst();
    QCOMPARE(p.notices().size(), 2);
    // These three are ignored: another message type, an empty sender and a type that is no number.
    // They do not even cause a state change, so the signal count stays at 2.
    p.ctl().onInteraction(live(3, "u5", "r3", "x"));
    p.ctl().onInteraction(live(2, "", "r4", "x"));
    p.ctl().onInteraction(live("two", "u5", "r5", "x"));
    p.endBurst();
    QCOMPARE(p.notices().size(), 2);
    QCOMPARE(changes.count(), 2);
    // A polled growth on the same record stays its own notice.
    p.rows[0]["comment_count"] = 2;
    p.tick();
    QCOMPARE(p.notices().size(), 3);
    QCOMPARE(PartnerPulseController::_asInt(QVariant(2.9)), 2);
    QCOMPARE(PartnerPulseController::_asInt(QVariant(" 2 ")), 2);
    // A reply still gathering when the account changes never reaches the next account.
    p.ctl().onInteraction(live(2, "u5", "r6", "x"));
    signIn(p.s, "other");
    p.endBurst();
    QVERIFY(p.notices().isEmpty());
  }

  void capAndMarking() {
    Pulse p;
    p.start();
    for (int i = 0; i < 50; ++i) {
      // A second between messages gives every notice its own time, so the newest-first order is
      // certain and r0 ends up last.
      p.s.tp.clock->advance(std::chrono::seconds(1));
      p.ctl().onInteraction(live(2, "u", "r" + QString::number(i), "x"));
    }
    p.endBurst();
    p.ctl().markItemRead("c|true|r0");  // the oldest, and read
    QCOMPARE(p.ctl().state().unread(), 49);
    QCOMPARE(p.notices().last().key(), QStringLiteral("c|true|r0"));
    QSignalSpy spy(&p.ctl(), &HolderBase::stateChanged);
    // Marking a notice that is already read must not signal, or the views would refresh for
    // nothing.
    p.ctl().markItemRead("c|true|r0");
    QCOMPARE(spy.count(), 0);
    p.s.tp.clock->advance(std::chrono::seconds(1));
    // The fifty-first notice goes to the front and pushes out the oldest, r0, so the list stays at
    // 50.
    p.ctl().onInteraction(live(2, "u", "r50", "x"));
    p.endBurst();
    QCOMPARE(p.notices().size(), 50);
    QCOMPARE(p.notices().first().contentId, QStringLiteral("r50"));
    for (const PartnerNotice& n : p.notices()) QVERIFY(n.contentId != "r0");
  }

  void focusFlappingStartsOnePoll() {
    Pulse p;
    p.rows << row("u1", "r1", 1, p.now());
    p.start();
    // Set only after the first poll has been answered, so the poll caused by the window coming
    // back is the one that hangs.
    p.hold = true;
    WindowVisibleController& visible = windowVisibleProvider(*p.s.scope);
    visible.setVisible(false);
    visible.setVisible(true);  // a poll at once, held
    QTRY_COMPARE_WITH_TIMEOUT(p.s.fake.heldCount("poll"), 1, 5000);
    visible.setVisible(false);
    visible.setVisible(true);
    // Neither another focus change nor a full period may start a poll while one is unanswered, so
    // the total stays at 2.
    p.s.tp.clock->advance(std::chrono::seconds(90));
    QTest::qWait(100);
    QCOMPARE(p.polls(), 2);
    // Cleared before the release, so that a poll started later would be answered at once.
    p.hold = false;
    p.s.fake.release("poll");
    QTest::qWait(50);
    visible.setVisible(false);
    // More than three periods of 90 seconds pass while the window is hidden, and none of them may
    // lead to a poll.
    p.s.tp.clock->advance(std::chrono::seconds(300));
    QTest::qWait(50);
    QCOMPARE(p.polls(), 2);
  }

  void heldPollAcrossSignOutChangesNothing() {
    Pulse p;
    p.rows << row("u1", "r1", 1, p.now());
    p.start();
    p.hold = true;
    // The held answer will carry 9 against a baseline of 1. If it were applied after the sign-out,
    // it would show up as a notice with a delta of 8.
    p.rows[0]["comment_count"] = 9;
    p.s.tp.clock->advance(std::chrono::seconds(90));
    QTRY_COMPARE_WITH_TIMEOUT(p.s.fake.heldCount("poll"), 1, 5000);
    userInfoProvider(*p.s.scope).reset();
    p.s.fake.release("poll");
    QTest::qWait(50);
    QVERIFY(p.notices().isEmpty());
    // Signing in again primes afresh: the held answer did not become the baseline.
    p.hold = false;
    // The same user returns, so only the sign-out can have cleared the baseline. The next poll
    // primes with 9, and the step to 10 then gives a delta of 1.
    signIn(p.s, "me");
    p.tick();
    QVERIFY(p.notices().isEmpty());
    p.rows[0]["comment_count"] = 10;
    p.tick();
    QCOMPARE(p.notices().size(), 1);
    QCOMPARE(p.notices()[0].commentDelta, 1);
  }

  // Each kind of notice runs once with a space from the user's list and once with an unknown one.
  // A reply leads to the user's own records, the other two to the sender's.
  void jump_data() {
    QTest::addColumn<QString>("kind");  // post, comments, reply
    QTest::addColumn<bool>("joined");
    QTest::addColumn<QString>("member");   // who is shown after the jump
    QTest::addColumn<QString>("pending");  // the pending comment jump
    for (bool joined : {true, false}) {
      const char* space = joined ? "joined" : "unknown space";
      QTest::addRow("post, %s", space) << "post" << joined << "u1"
                                       << "";
      QTest::addRow("comments, %s", space) << "comments" << joined << "u1"
                                           << "r1";
      QTest::addRow("reply to me, %s", space) << "reply" << joined << "me"
                                              << "r1";
    }
  }
  void jump() {
    QFETCH(QString, kind);
    QFETCH(bool, joined);
    QFETCH(QString, member);
    QFETCH(QString, pending);
    Pulse p;
    p.s.fake.on("GET", kApi + "/team/list", [](const FakeRequest&) {
      return FakeResponse::ok(Json::parse(R"([{"id":"t0","name":"Zero"},{"id":"t1","name":"One"}])"));
    });
    p.s.fake.on("GET", kApi + "/team/members",
                [](const FakeRequest&) { return FakeResponse::ok(Json::array()); });
    p.s.fake.on("GET", kApi + "/team/groups",
                [](const FakeRequest&) { return FakeResponse::ok(Json::array()); });
    // The touch request is answered with an error on purpose: the jump has to succeed regardless,
    // and only the sending is checked.
    p.s.fake.on("POST", kApi + "/team/touch",
                [](const FakeRequest&) { return FakeResponse::error(500, 500, "x"); });
    // The list of spaces has to be loaded first, because the jump is refused when the notice's
    // space is not in it. The answer holds t0 and t1, so t9 is the unknown one.
    await(virtualProvider(*p.s.scope).fetch());
    // A selected group makes both outcomes visible: a jump that succeeds clears it, and a refused
    // one leaves it at g1.
    selectedGroupProvider(*p.s.scope).set(QStringLiteral("g1"));
    const QString team = joined ? "t1" : "t9";
    p.rows << row("u1", "r0", 1, p.now());
    p.rows[0]["team_id"] = team.toStdString();
    p.start();
    // Another content id turns the row into a new record, hence a post. The comments case keeps r0
    // and raises its count from 1 to 4 instead.
    if (kind == "post") p.rows[0]["content_id"] = "r1";
    if (kind == "comments") p.rows[0]["comment_count"] = 4;
    if (kind == "comments") p.rows[0]["content_id"] = "r0";
    if (kind != "reply") p.tick();
    // Within this function the variable hides the helper of the same name, so the message is
    // written out in full here.
    QVariantMap live{
        {"common_message_type", 2}, {"from_user_id", "u5"}, {"team_id", team}, {"content_id", "r1"}};
    if (kind == "reply") p.ctl().onInteraction(live);
    p.endBurst();
    // The growth is on r0, so for this kind the jump target replaces the value from the data
    // table.
    if (kind == "comments") pending = "r0";
    PartnerNoticesModel model;
    // Created before attach() so that it also checks the model changes which attaching brings
    // about.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.attach(*p.s.scope);
    QCOMPARE(model.rowCount(), 1);
    // Copied before the jump, because jumping marks the notice as read and so changes the state
    // that the notices are read from.
    const QString key = p.notices()[0].key();
    QCOMPARE(model.jump(key), joined);
    // A refused jump must leave everything as it was: the notice unread, the group selected and no
    // comment jump pending. Only the toast tells the user.
    if (!joined) {
      QVERIFY(!p.notices()[0].read);
      QCOMPARE(toastProvider(*p.s.scope).state().text,
               QStringLiteral("The space for this record isn't in your list"));
      QCOMPARE(selectedGroupProvider(*p.s.scope).state(), std::optional<QString>(QStringLiteral("g1")));
      QVERIFY(!pendingCommentJumpProvider(*p.s.scope).state());
      return;
    }
    QVERIFY(p.notices()[0].read);
    QCOMPARE(virtualProvider(*p.s.scope).currentId(), QStringLiteral("t1"));
    QCOMPARE(watchProvider(*p.s.scope).teamId(), QStringLiteral("t1"));
    QCOMPARE(watchProvider(*p.s.scope).selectedUserId(), member);
    QVERIFY(!selectedGroupProvider(*p.s.scope).state());
    QCOMPARE(pendingCommentJumpProvider(*p.s.scope).state().value_or(QString()), pending);
    // The request goes out asynchronously, so it is waited for rather than expected as soon as
    // jump() returns.
    QTRY_COMPARE(p.s.fake.countOf("POST", kApi + "/team/touch"), 1);
    QCOMPARE(p.s.fake.requestsTo(kApi + "/team/touch").first().json()["team_id"], Json("t1"));
  }

  // A notice without a name reads with the member's name from the space shown, else "User".
  void namelessNotices_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("name");
    QTest::newRow("member of the space") << "en"
                                         << "u7"
                                         << "Lin";
    QTest::newRow("unknown, en") << "en"
                                 << "u8"
                                 << "User";
    QTest::newRow("unknown, zh") << "zh"
                                 << "u8"
                                 << "用户";
  }
  void namelessNotices() {
    QFETCH(QString, language);
    QFETCH(QString, user);
    QFETCH(QString, name);
    setGlobalL10n(lookupAppLocalizations(language));
    // The language is global and a failed check returns early. The guard puts English back on
    // every way out, so later tests do not run in Chinese.
    auto restore = qScopeGuard([] { setGlobalL10n(lookupAppLocalizations(QStringLiteral("en"))); });
    Pulse p;
    p.s.fake.on("GET", kApi + "/team/members", [](const FakeRequest&) {
      return FakeResponse::ok(Json::parse(R"([{"id":"u7","name":"Lin"}])"));
    });
    p.s.fake.on("GET", kApi + "/team/groups",
                [](const FakeRequest&) { return FakeResponse::ok(Json::array()); });
    // Loads the member list of the space shown, which is where the model finds a name for u7. u8
    // is not in it and gets the localized word.
    await(watchProvider(*p.s.scope).changeTeam({"t1", "One", {}}));
    QCOMPARE(watchProvider(*p.s.scope).state().memberList.size(), 1);
    p.rows << row(user, "r1", 1, p.now());
    // A lone blank has to count as no name, so it is used here instead of an empty text.
    p.rows[0]["name"] = " ";
    p.start();
    p.rows[0]["comment_count"] = 2;
    p.tick();
    PartnerNoticesModel model;
    model.attach(*p.s.scope);
    QCOMPARE(model.rowCount(), 1);
    // The role is looked up by its name, the way a QML view would address it, so the test does not
    // depend on role numbers.
    QCOMPARE(model.index(0).data(model.roleNames().key("name")).toString(), name);
  }

  void rowTexts() {
    PartnerNotice n{"u1", "Lin", "t1", "r1", "", false, 3, QDateTime(), false, false};
    QCOMPARE(PartnerNoticesModel::suffixOf(n, false), QStringLiteral("'s record has 3 new comments"));
    QCOMPARE(PartnerNoticesModel::suffixOf(n, true), QStringLiteral(" 的记录有 3 条新评论"));
    n.isPost = true;
    QCOMPARE(PartnerNoticesModel::suffixOf(n, false), QStringLiteral(" posted a new record"));
    QCOMPARE(PartnerNoticesModel::suffixOf(n, true), QStringLiteral(" 发了新记录"));
    // isPost is still set at this point, so the three texts show the order of the tests: a reply
    // first, then a post, and the comment count last.
    n.replyToMe = true;  // tested first
    QCOMPARE(PartnerNoticesModel::suffixOf(n, false), QStringLiteral(" replied to you"));
    QCOMPARE(PartnerNoticesModel::suffixOf(n, true), QStringLiteral(" 回复了你"));
  }
};

QTEST_MAIN(TestPartner)
#include "tst_partner.moc"
