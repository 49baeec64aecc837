// The comment state (conversion, thread invariant, copyWith) and the seen bookkeeping.
#include "core/state/root_scope.h"
#include "core/storage/account_prefs.h"
#include "features/comment/comment_seen_controller.h"
#include "features/comment/comment_state.h"
#include "l10n/app_localizations.h"

#include "comment_fixture.h"

#include <QtTest>

#include <qcoro/qcorotimer.h>

using namespace quarn;
using namespace quarn::test;

namespace {

// Only the storage name varies, so a test can tell files apart by storageFileName alone. The fixed
// domain and base path keep each result unequal to an empty FileInfo.
FileInfo avatarNamed(const QString& name) {
  FileInfo f;
  f.domain = QStringLiteral("https://cdn.example");
  f.basePath = QStringLiteral("a");
  f.storageFileName = name;
  return f;
}

// A secure store whose reads can be held open. While `holding`, every read waits and then
// answers with the value at its end. A read whose answer, taken when it is asked, equals
// `slowAnswer` waits until that is cleared: a user id read before a switch arrives after it.
class HeldSecureStore final : public SecureStore {
 public:
  QHash<QString, QString> values;
  // Starts true, so a test that wants ordinary reads must clear it before anything asks for the
  // user id, as accountsNeverShareMarks does.
  bool holding = true;
  QString slowAnswer;
  // The key is taken by value because the coroutine suspends: a reference could outlive the
  // caller's string. The waits run on real time, not on the test clock, so they end only while the
  // event loop runs.
  QCoro::Task<std::optional<QString>> read(QString key) override {
    while (holding) co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    // The answer is fixed before the second wait. If user_id changes from 1001 to 2002 meanwhile,
    // this read still returns 1001, which is the stale result the account test needs.
    const std::optional<QString> answer =
        values.contains(key) ? std::optional<QString>(values.value(key)) : std::nullopt;
    // slowAnswer is looked at again on every round, so clearing it lets the read go within about 5
    // ms. A missing value never waits here.
    while (answer && !slowAnswer.isEmpty() && *answer == slowAnswer)
      co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    co_return answer;
  }
  // Writes and removals ignore both holds and take effect at once; only reads can be delayed.
  QCoro::Task<void> write(QString key, QString value) override {
    values.insert(key, value);
    co_return;
  }
  QCoro::Task<void> remove(QString key) override {
    values.remove(key);
    co_return;
  }
};

// An absent value becomes a null Json, so a comparison with an expected object fails cleanly
// instead of reading an empty optional. Comparing parsed values also keeps spacing out of the
// checks.
Json parsed(const std::optional<QString>& text) {
  return text ? Json::parse(text->toStdString()) : Json();
}

}  // namespace

class TestCommentState : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // The rows walk the fallback order for the name: the comment's nickname, the comment's name, the
  // member's name, then the localized word. The avatar goes from the comment's own to the member's
  // to the empty file.
  void conversion_data() {
    QTest::addColumn<bool>("member");
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<bool>("ownAvatar");
    QTest::addColumn<QString>("expectedName");
    QTest::addColumn<QString>("expectedAvatar");  // storage name, "" = the empty file

    QTest::newRow("nickname first") << true << "Nick"
                                    << "Name" << false << true << "Nick"
                                    << "own.jpg";
    QTest::newRow("name when no nickname") << true << ""
                                           << "Name" << false << false << "Name"
                                           << "member.jpg";
    QTest::newRow("member's name next") << true << ""
                                        << "" << false << false << "Member M"
                                        << "member.jpg";
    QTest::newRow("non-member, English") << false << ""
                                         << "" << false << false << "User"
                                         << "";
    QTest::newRow("non-member, Chinese") << false << ""
                                         << "" << true << false << "用户"
                                         << "";
    // The language flag is on, yet "Name" is expected: the localized word only stands in when no
    // name exists at all.
    QTest::newRow("non-member, own avatar") << false << ""
                                            << "Name" << true << true << "Name"
                                            << "own.jpg";
  }
  void conversion() {
    QFETCH(bool, member);
    QFETCH(QString, nickname);
    QFETCH(QString, name);
    QFETCH(bool, chinese);
    QFETCH(bool, ownAvatar);
    QFETCH(QString, expectedName);
    QFETCH(QString, expectedAvatar);
    QHash<QString, UserDto> members;
    // The map key must equal the comment's userId for the lookup to hit. Without the entry the map
    // is empty, which is the non-member case.
    if (member) members.insert("u1", UserDto{"u1", "Member M", avatarNamed("member.jpg")});
    Comment c;
    c.id = "c1";
    c.userId = "u1";
    c.userNickname = nickname;
    c.userName = name;
    c.comment = "hello";
    c.replyCount = 4;
    c.createdTime = QDateTime(QDate(2026, 12, 1), QTime(8, 0), Qt::UTC);
    c.files = {avatarNamed("attached.jpg")};
    if (ownAvatar) c.userAvatar = avatarNamed("own.jpg");
    const CommentInfo info = toCommentInfo(c, members, chinese);
    QCOMPARE(info.nickname, expectedName);
    QCOMPARE(info.userAvatar.storageFileName, expectedAvatar);
    // The whole file is compared because an empty storage name alone would not show a domain or
    // path left behind.
    if (expectedAvatar.isEmpty()) QCOMPARE(info.userAvatar, FileInfo{});
    QCOMPARE(info.id, QStringLiteral("c1"));
    QCOMPARE(info.text, QStringLiteral("hello"));
    QCOMPARE(info.replyCount, 4);
    QCOMPARE(info.createdTime, c.createdTime);
    // A converted comment counts as closed even with a replyCount of 4. The -1 means no count has
    // been synced, which stays distinct from a synced count of 0.
    QVERIFY(!info.repliesLoaded);
    QCOMPARE(info.syncedReplyCount, -1);
  }

  void emptyReplyIdIsAbsent() {
    Comment c;
    c.id = "r1";
    c.replyCommentId = "";
    QVERIFY(!toCommentInfo(c, {}, false).replyCommentId);
    c.replyCommentId = "c9";
    QCOMPARE(toCommentInfo(c, {}, false).replyCommentId, std::optional<QString>("c9"));
  }

  void collapsingRestoresTheClosedThread() {
    CommentInfo closed;
    closed.id = "c1";
    closed.replyCount = 14;
    CommentInfo open = closed;
    open.repliesLoaded = true;
    // Twelve of the fourteen replies are loaded, so a collapse that took replyCount from the
    // loaded list would give 12 and fail the comparison with the closed thread.
    for (int i = 0; i < 12; ++i) open.secondaryComments << CommentInfo{QString("r%1").arg(i)};
    open.replyPageState = "p12";
    open.replyTailCursor = "p10";
    open.replyTailStart = 10;
    open.syncedReplyCount = 12;
    QCOMPARE(open.collapsed(), closed);
  }

  void clearReplyWins() {
    MemoState s;
    MemoState::Change c;
    c.commentReplyInformationHolder = CommentReplyInformationHolder{"n", "c1", "u1", "c1"};
    c.isReply = true;
    QVERIFY(s.copyWith(c).commentReplyInformationHolder);
    // The same Change now carries both a reply holder and the request to clear it. Clearing has to
    // win, while isReply from that Change is still applied.
    c.clearReply = true;
    const MemoState next = s.copyWith(c);
    QVERIFY(!next.commentReplyInformationHolder);
    QVERIFY(next.isReply);
    QVERIFY(!next.hasMore());
    // This Change sets nothing but the page state, which is enough to turn hasMore() from false to
    // true.
    MemoState::Change page;
    page.nextPageState = QString("p20");
    QVERIFY(next.copyWith(page).hasMore());
  }

  // Seen bookkeeping ------------------------------------------------------------------------

  void countsAreWrittenOncePerChange() {
    ServiceFixture s("1001");
    CommentSeenController& seen = commentSeenProvider(*s.scope);
    // The storage keys contain the user id and are known only once the restore ends, so a mark
    // made earlier would not be written straight away. The id "x" itself plays no part.
    await(seen.watermark("x"));  // restore finished
    const QString key = "comment_seen_counts:1001";
    seen.markSeen("r1", 0);  // a missing entry counts as -1: 0 is written
    QCOMPARE(parsed(s.tp.prefs->value(key)), Json::parse(R"({"r1":0})"));
    // The value is removed behind the controller's back, so any later value under this key proves
    // that a write took place.
    s.tp.prefs->values.remove(key);
    seen.markSeen("r1", 0);  // unchanged: nothing written
    QVERIFY(!s.tp.prefs->value(key));
    seen.markSeen("r1", 3);
    // An empty id is dropped: it reaches neither the stored object nor the state.
    seen.markSeen("", 5);
    QCOMPARE(parsed(s.tp.prefs->value(key)), Json::parse(R"({"r1":3})"));
    QCOMPARE(seen.state().value("r1"), 3);
    QVERIFY(!seen.state().contains(""));
  }

  void watermarkIsCreationThenOpeningAlsoAfterRestart() {
    qputenv("TZ", "Asia/Shanghai");
    // Needed for the C library to take up the changed TZ. The zone applies to the whole process,
    // so it also holds for the slots that run after this one.
    tzset();
    ServiceFixture s("1001");
    const QDateTime created = s.tp.clock->now();
    CommentSeenController& seen = commentSeenProvider(*s.scope);
    // Moves the clock away from the creation time, so a watermark that answered with the moment of
    // asking would be five minutes off.
    s.tp.clock->advance(std::chrono::minutes(5));
    QCOMPARE(await(seen.watermark("r1")), created.toLocalTime());
    seen.markSeenTime("r1");
    const QDateTime opened = s.tp.clock->now().toLocalTime();
    s.tp.clock->advance(std::chrono::minutes(5));
    QCOMPARE(await(seen.watermark("r1")), opened);
    QCOMPARE(await(seen.watermark("r2")), created.toLocalTime());
    // Zoneless local text with milliseconds (09:05 UTC is 17:05 in Shanghai).
    QCOMPARE(parsed(s.tp.prefs->value("comment_seen_times:1001")),
             Json::parse(R"({"r1":"2026-12-16T17:05:00.000"})"));

    // A new run over the same store uses the stored opening, not the start of the run.
    TestPlatform again;
    // The preferences are shared by pointer, and the same user id leads to the same keys. Both
    // must be in place before the scope is built, since the restore reads them.
    again.prefs = s.tp.prefs;
    again.secureStore->values["user_id"] = "1001";
    // The new run starts at 10:10 UTC, which is 18:10 in Shanghai, so its own start cannot be
    // mistaken for the stored 17:05.
    again.clock->setNow(s.tp.clock->now().addSecs(3600));
    RootScope next(again.platform());
    QCOMPARE(await(commentSeenProvider(next).watermark("r1")), opened);
  }

  void damagedStoredValues() {
    ServiceFixture s("1001");
    s.tp.prefs->values["comment_seen_counts:1001"] = R"({"r1":2,"r2":"3"})";
    // Times are judged entry by entry, unlike the counts: r2 is kept, while the unreadable text of
    // r1 and the number of r3 fall back to the creation time.
    s.tp.prefs->values["comment_seen_times:1001"] =
        R"({"r1":"not a time","r2":"2026-12-01T10:00:00.000","r3":7})";
    // Has to be registered before the controller starts its restore. Qt Test also fails the
    // function if the announced warning never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[commentSeen\\] 解析本地已读基准失败,忽略: "));
    CommentSeenController& seen = commentSeenProvider(*s.scope);
    const QDateTime created = s.tp.clock->now().toLocalTime();
    QCOMPARE(await(seen.watermark("r2")), QDateTime(QDate(2026, 12, 1), QTime(10, 0), Qt::LocalTime));
    QCOMPARE(await(seen.watermark("r1")), created);
    QCOMPARE(await(seen.watermark("r3")), created);
    QVERIFY(seen.state().isEmpty());  // the counts object is refused whole

    ServiceFixture t("1001");
    t.tp.prefs->values["comment_seen_times:1001"] = "[1,2]";
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[commentSeen\\] 解析已读时间水位失败,忽略: "));
    // The result does not matter; waiting makes the restore finish, and so print its warning,
    // before the function ends.
    await(commentSeenProvider(*t.scope).watermark("r1"));
  }

  // Values under keys without an account suffix pass to the signed-in account: they are read,
  // stored under the suffixed key, and the old times key is removed.
  void bareKeyMigrates() {
    ServiceFixture s("1001");
    s.tp.prefs->values["comment_seen_times"] = R"({"r1":"2026-12-01T10:00:00.000"})";
    s.tp.prefs->values["comment_seen_counts"] = R"({"r1":4})";
    CommentSeenController& seen = commentSeenProvider(*s.scope);
    QCOMPARE(await(seen.watermark("r1")), QDateTime(QDate(2026, 12, 1), QTime(10, 0), Qt::LocalTime));
    QCOMPARE(seen.state().value("r1"), 4);
    QVERIFY(!s.tp.prefs->value("comment_seen_times"));
    QVERIFY(s.tp.prefs->value("comment_seen_times:1001"));
  }

  // The first account's restore is still reading its user id when the second account signs in;
  // its late end must neither bring the first account's marks into the second nor point the
  // second account's writes at the first account's keys.
  void accountsNeverShareMarks() {
    ServiceFixture s("1001");
    auto store = std::make_shared<HeldSecureStore>();
    store->holding = false;
    store->values = s.tp.secureStore->values;
    Platform p = s.tp.platform();
    p.secureStore = store;
    // The scope is rebuilt so that its providers use the held store instead of the fixture's own
    // one.
    s.scope = std::make_unique<RootScope>(p);
    // Kept as raw text, because the later checks compare the stored strings exactly: even a
    // rewrite with equal content but other spacing would show.
    const QString firstCounts = R"({"r1":1,"r2":9})";
    const QString firstTimes = R"({"r1":"2026-12-01T10:00:00.000"})";
    s.tp.prefs->values["comment_seen_counts:1001"] = firstCounts;
    s.tp.prefs->values["comment_seen_times:1001"] = firstTimes;
    s.tp.prefs->values["comment_seen_counts:2002"] = R"({"r5":4})";
    auto signInAs = [&](const QString& userId) {
      // The id goes into the store before the profile request, so a restore set off by the account
      // change already finds the new user.
      store->values[QStringLiteral("user_id")] = userId;
      s.fake.on("GET", kApi + "/user/me", [userId](const FakeRequest&) {
        return FakeResponse::ok(Json{{"id", userId.toStdString()}});
      });
      await(userInfoProvider(*s.scope).fetch());
    };
    signInAs("1001");
    // Set after the first sign-in, which must not stall, and before the controller exists, so that
    // its restore is caught reading 1001.
    store->slowAnswer = QStringLiteral("1001");
    CommentSeenController& seen = commentSeenProvider(*s.scope);
    const QDateTime created = s.tp.clock->now().toLocalTime();
    signInAs("2002");
    // The second account has no stored times, so r1 gives the creation time. A leak from the first
    // account would show as 1 December.
    QCOMPARE(await(seen.watermark("r1")), created);
    QCOMPARE(seen.state(), (QHash<QString, int>{{"r5", 4}}));
    store->slowAnswer.clear();  // the first account's restore ends now
    QTest::qWait(50);
    QCOMPARE(seen.state(), (QHash<QString, int>{{"r5", 4}}));
    QCOMPARE(await(seen.watermark("r1")), created);
    s.tp.clock->advance(std::chrono::minutes(1));
    seen.markSeen("r1", 7);
    seen.markSeenTime("r1");
    QCOMPARE(s.tp.prefs->value("comment_seen_counts:1001"), std::optional<QString>(firstCounts));
    QCOMPARE(s.tp.prefs->value("comment_seen_times:1001"), std::optional<QString>(firstTimes));
    QCOMPARE(parsed(s.tp.prefs->value("comment_seen_counts:2002")), Json::parse(R"({"r1":7,"r5":4})"));
    QVERIFY(parsed(s.tp.prefs->value("comment_seen_times:2002")).contains("r1"));

    // Marks made after a finished restore stay with their account too.
    signInAs("1001");
    QCOMPARE(await(seen.watermark("r1")), QDateTime(QDate(2026, 12, 1), QTime(10, 0), Qt::LocalTime));
    QCOMPARE(seen.state(), (QHash<QString, int>{{"r1", 1}, {"r2", 9}}));
    // Only the first account's stored counts may move, from 9 to 10 for r2; the second account's
    // object keeps r1 at 7 and r5 at 4.
    seen.markSeen("r2", 10);
    QCOMPARE(parsed(s.tp.prefs->value("comment_seen_counts:1001")), Json::parse(R"({"r1":1,"r2":10})"));
    QCOMPARE(parsed(s.tp.prefs->value("comment_seen_counts:2002")), Json::parse(R"({"r1":7,"r5":4})"));
  }

  void marksDuringAHeldRestoreSurvive() {
    TestPlatform tp;
    auto held = std::make_shared<HeldSecureStore>();
    held->values["user_id"] = "1001";
    tp.prefs->values["comment_seen_counts:1001"] = R"({"r1":1,"r2":9})";
    tp.prefs->values["comment_seen_times:1001"] = R"({"r1":"2026-12-01T10:00:00.000"})";
    Platform p = tp.platform();
    p.secureStore = held;
    RootScope scope(p);
    CommentSeenController& seen = commentSeenProvider(scope);
    // Both marks are made while the user id read is still waiting, so they live in memory only.
    // When the restore ends they must beat the stored values: r1 becomes 5 instead of 1, while r2
    // keeps its stored 9.
    seen.markSeen("r1", 5);
    seen.markSeenTime("r1");
    const QDateTime opened = tp.clock->now().toLocalTime();
    // A search for the digit is enough, as the seeded text holds only the digits 1, 2 and 9.
    QVERIFY(!tp.prefs->values["comment_seen_counts:1001"].contains("5"));  // keys not known yet
    held->holding = false;
    QCOMPARE(await(seen.watermark("r1")), opened);  // waited for the restore
    QCOMPARE(seen.state().value("r1"), 5);
    QCOMPARE(seen.state().value("r2"), 9);
    QCOMPARE(parsed(tp.prefs->value("comment_seen_counts:1001")), Json::parse(R"({"r1":5,"r2":9})"));
    QCOMPARE(parsed(tp.prefs->value("comment_seen_times:1001"))["r1"],
             Json(CommentSeenController::formatLocalTime(opened).toStdString()));
  }
};

// The moc include that follows is required because the Q_OBJECT class is defined in a source file;
// without it the class's meta-object code is missing at link time.
QTEST_MAIN(TestCommentState)
#include "tst_comment_state.moc"
