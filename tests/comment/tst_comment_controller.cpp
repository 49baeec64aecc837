// The comment controller and the comment actions over the loopback fake service.
#include "core/state/root_scope.h"
#include "features/comment/comment_controller.h"
#include "features/comment/comment_list_model.h"
#include "features/comment/comment_page_model.h"
#include "features/comment/comment_seen_controller.h"
#include "features/comment/interaction_info_controller.h"

#include "comment_fixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace quarn;
using namespace quarn::test;

namespace {

// A record's comments as the fake service serves them: 20 top-level comments a page, 10 replies.
struct Board {
  // The fields below steer the two handlers set up in the constructor. The handlers read them at
  // request time, so a test changes the service's data just by changing a field between two calls.
  ServiceFixture s{"me"};
  QList<Json> tops;
  QHash<QString, QList<Json>> replies;
  QHash<QString, int> replyCountOverride;  // what "reply_count" says, when it differs from the list
  // A held answer is built before it is held: on release it delivers the lists as they stood when
  // the request came in, not as they are by then. The tests of late answers rest on this.
  bool holdTop = false;
  bool holdReplies = false;
  bool failReplies = false;
  bool endlessReplies = false;
  // The test clock's time when the board is made. Comment times are set relative to it, so what
  // counts as new does not depend on the real time of day.
  QDateTime t0;

  // Both handlers capture `this`, so a board has to stay where it was built; copying or moving one
  // would leave them reading the old object.
  Board() {
    signIn(s, "me");
    t0 = s.tp.clock->now();
    // The items are a copy of `tops`, so writing the reply counts into them leaves the board's own
    // list untouched. Entries are served in list order whatever their times say.
    s.fake.on("GET", kApi + "/comment/top", [this](const FakeRequest& r) {
      QList<Json> items = tops;
      for (Json& c : items) {
        const QString id = QString::fromStdString(c["id"].get<std::string>());
        // Without an override the count is the length of the thread's reply list, which is how a
        // reply added between two reads becomes visible to a reload of the top-level list.
        c["reply_count"] = replyCountOverride.value(id, int(replies.value(id).size()));
      }
      FakeResponse answer = FakeResponse::ok(pageJson(items, offsetOf(r), 20));
      return holdTop ? FakeResponse::held("top", answer) : answer;
    });
    s.fake.on("GET", kApi + "/comment/replies", [this](const FakeRequest& r) {
      // Checked before anything else, so a failing service answers at once even while
      // `holdReplies` is set.
      if (failReplies) return FakeResponse::error(500, 500, "boom");
      Json page = pageJson(replies.value(r.queryValue("root_id")), offsetOf(r), 10);
      // The cursor moves on even past the last reply: offset 0 gives "p10", offset 10 gives "p20"
      // and so on, with empty pages after the end. A reader that stops only at an empty cursor
      // would never finish.
      if (endlessReplies) page["next_page_state"] = ("p" + QString::number(offsetOf(r) + 10)).toStdString();
      FakeResponse answer = FakeResponse::ok(page);
      return holdReplies ? FakeResponse::held("replies", answer) : answer;
    });
  }
  CommentController& ctl() { return commentProvider(*s.scope); }
  // `n` top-level comments, newest first, all written after the holder was made.
  void addTops(int n, const QString& prefix = "c") {
    // Numbering starts at 0 on each call, so a second call with the same prefix would repeat ids.
    // "c0" is stamped t0 + 60 s, "c1" t0 + 61 s.
    for (int i = 0; i < n; ++i)
      tops << commentJson(prefix + QString::number(i), "u1", "text", t0.addSecs(60 + i));
  }
  void addReplies(const QString& thread, int n) {
    // Numbering goes on from the current length: after three replies the next is "c0-r3". After a
    // removal it can hit an id still in the list, so add replies before removing any.
    for (int i = 0; i < n; ++i)
      replies[thread] << commentJson(thread + "-r" + QString::number(replies[thread].size()), "u2", "re", t0);
  }
  // Waits for the first page, so `holdTop` has to be off here; a test that needs that page held
  // calls setMemo itself and does not await it.
  void open(const QString& id = "m1") {
    ContentInfo memo;
    memo.id = id;
    memo.teamId = "t1";
    await(ctl().setMemo(memo, {}));
  }
  QStringList ids() const {
    QStringList out;
    for (const CommentInfo& c : commentProvider(*s.scope).state().comments()) out << c.id;
    return out;
  }
  // Stops the whole test program when the thread is not shown, so callers need no check for a
  // missing one. To compare a thread before and after a change, take a copy first.
  const CommentInfo& thread(const QString& id) {
    for (const CommentInfo& c : ctl().state().comments())
      if (c.id == id) return c;
    qFatal("no thread %s", qPrintable(id));
  }
  int requests(const QString& path) const { return s.fake.countOf("GET", kApi + path); }
  // Thread "c0" of "m1" read to its end with three replies; a fourth arrives, and the re-read of
  // the thread by a silent reload is held. Gives the reload.
  QCoro::Task<> heldReRead() {
    // The order matters: replies are held only after loadReplies has finished, or that call would
    // wait forever. The fourth reply makes the service count 4 against the 3 already read, and
    // that difference is what sets off the re-read.
    addTops(1);
    addReplies("c0", 3);
    open();
    await(ctl().loadReplies("c0"));
    addReplies("c0", 1);
    holdReplies = true;
    QCoro::Task<> reload = ctl().silentRefresh();
    waitHeld("replies");
    // The task is still running when it is handed over. The caller has to release "replies" and
    // then await it.
    return reload;
  }
  // On failure the macro returns from this function only, so the calling test is marked failed but
  // by default still runs on to its next line.
  void waitHeld(const QString& key, int n = 1) { QTRY_COMPARE_WITH_TIMEOUT(s.fake.heldCount(key), n, 5000); }
};

// Half-open: `to` itself is left out, so range("c", 0, 3) gives c0, c1, c2.
QStringList range(const QString& prefix, int from, int to) {
  QStringList out;
  for (int i = from; i < to; ++i) out << prefix + QString::number(i);
  return out;
}

}  // namespace

// Every test builds its own Board, so no service data, clock time or controller state carries over
// from one test or data row to the next.
class TestCommentController : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void edgeCases_data() {
    QTest::addColumn<QString>("kind");
    // Each string is both the row's name and the key of a branch in edgeCases(). That chain has no
    // final else, so a name added here without its branch would pass without checking anything.
    for (const char* k :
         {"load more without a cursor", "record without id", "late first page dropped",
          "unchanged reload publishes nothing", "reload over two pages", "reload into an empty list",
          "thread re-read from its tail", "pending cursor never re-read", "reply into an unknown thread",
          "failed page during the follow", "failed refresh keeps all", "next page repeating ids",
          "new comments"})
      QTest::newRow(k) << QString(k);
  }
  void edgeCases() {
    QFETCH(QString, kind);
    Board b;
    if (kind == "load more without a cursor") {
      b.addTops(3);
      b.open();
      // Three comments fit on one page of 20, so there is no cursor and the call must end without
      // a request, leaving the status at success rather than loading.
      await(b.ctl().loadMore(LoadCommentType::loadMore));
      QCOMPARE(b.requests("/comment/top"), 1);
      QCOMPARE(b.ctl().state().commentRefreshStatus, CommentRefreshStatus::success);
    } else if (kind == "record without id") {
      // An empty id sends nothing, yet the status still has to reach success, or a screen waiting
      // for the load would wait for good.
      b.open("");
      QCOMPARE(b.requests("/comment/top"), 0);
      QVERIFY(b.ids().isEmpty());
      QCOMPARE(b.ctl().state().commentRefreshStatus, CommentRefreshStatus::success);
    } else if (kind == "late first page dropped") {
      b.addTops(2);
      b.holdTop = true;
      ContentInfo a;
      a.id = "A";
      // Not awaited: the answer for "A" is held, and the record is switched while that request is
      // open.
      b.ctl().setMemo(a, {});
      b.waitHeld("top");
      // Switched off only once A's request has arrived, so that A's answer is held and B's is
      // given at once.
      b.holdTop = false;
      b.tops = {commentJson("b1", "u1", "b")};
      b.open("B");
      b.s.fake.release("top");
      // The right outcome is that nothing changes, so there is no condition to wait for; the pause
      // gives the late answer time to arrive and do damage if it were applied.
      QTest::qWait(100);
      QCOMPARE(b.ctl().state().memoId(), QStringLiteral("B"));
      QCOMPARE(b.ids(), QStringList{"b1"});
    } else if (kind == "unchanged reload publishes nothing") {
      b.addTops(5);
      b.open();
      // Attached after the opening, so only changes published by the reload are counted.
      QSignalSpy spy(&b.ctl(), &HolderBase::stateChanged);
      await(b.ctl().silentRefresh());
      QCOMPARE(spy.count(), 0);
    } else if (kind == "reload over two pages") {
      b.addTops(40);
      b.open();
      await(b.ctl().loadMore(LoadCommentType::loadMore));
      QCOMPARE(b.ids().size(), 40);
      b.tops.prepend(commentJson("new", "u1", "fresh", b.t0.addSecs(600)));
      // The service now has 41 comments: its first page is "new" and c0 to c18, its second c19 to
      // c38. c39 has slid onto a third page but must stay in the list, which therefore ends at 41.
      await(b.ctl().silentRefresh());
      QCOMPARE(b.ids(), QStringList{"new"} + range("c", 0, 40));
      QVERIFY(b.ctl().state().nextPageState.isEmpty());  // left as it was
    } else if (kind == "reload into an empty list") {
      b.open();
      b.addTops(25);
      // With nothing shown there is nothing to merge into, so the reload takes the first page
      // together with its cursor, just as an opening would; five more comments wait behind "p20".
      await(b.ctl().silentRefresh());
      QCOMPARE(b.ids(), range("c", 0, 20));
      QCOMPARE(b.ctl().state().nextPageState, QStringLiteral("p20"));
    } else if (kind == "thread re-read from its tail") {
      b.addTops(1);
      b.addReplies("c0", 4);
      b.open();
      await(b.ctl().loadReplies("c0"));
      QCOMPARE(b.thread("c0").syncedReplyCount, 4);
      b.replyCountOverride["c0"] = 5;  // the count says 5, the thread holds 4
      const int before = b.requests("/comment/replies");
      await(b.ctl().silentRefresh());
      QCOMPARE(b.requests("/comment/replies"), before + 1);
      QCOMPARE(b.thread("c0").replyCount, 4);
      // The synced count records the service's figure at the time of the re-read (5), not the
      // number of replies found (4). The next reload compares 5 with 5 and asks for nothing;
      // storing 4 would repeat the re-read on every reload.
      QCOMPARE(b.thread("c0").syncedReplyCount, 5);
      QCOMPARE(b.thread("c0").secondaryComments.size(), 4);
      await(b.ctl().silentRefresh());
      QCOMPARE(b.requests("/comment/replies"), before + 1);
    } else if (kind == "pending cursor never re-read") {
      b.addTops(1);
      b.addReplies("c0", 15);
      b.open();
      await(b.ctl().loadReplies("c0"));
      QCOMPARE(b.thread("c0").replyPageState, QStringLiteral("p10"));
      b.addReplies("c0", 1);
      // Only 10 of the 15 replies are loaded, so the thread's end is not on show and the new reply
      // will come with normal paging. The reload takes over the count of 16 and leaves the replies
      // alone.
      await(b.ctl().silentRefresh());
      QCOMPARE(b.requests("/comment/replies"), 1);
      QCOMPARE(b.thread("c0").replyCount, 16);
    } else if (kind == "reply into an unknown thread") {
      b.addTops(1);
      b.open();
      b.tops.prepend(commentJson("x", "u1", "x", b.t0.addSecs(900)));
      // The top-level list is reloaded even though the thread is not in it, which is how "x"
      // appears; only the reply reads are skipped.
      await(b.ctl().syncRepliesToTail("gone"));
      QCOMPARE(b.ids(), (QStringList{"x", "c0"}));
      QCOMPARE(b.requests("/comment/replies"), 0);
    } else if (kind == "failed page during the follow") {
      b.addTops(1);
      b.addReplies("c0", 15);
      b.open();
      await(b.ctl().loadReplies("c0"));
      b.failReplies = true;
      await(b.ctl().syncRepliesToTail("c0"));
      QCOMPARE(b.requests("/comment/replies"), 2);  // the first page, one failed next page, no re-read
      // The cursor of the failed page is kept, so a later call can go on from the same place.
      QCOMPARE(b.thread("c0").replyPageState, QStringLiteral("p10"));
    } else if (kind == "failed refresh keeps all") {
      b.addTops(25);
      b.open();
      // Puts the controller in reply mode, to show that a failed refresh does not throw away the
      // reply being written either.
      b.ctl().clickReply("c0", std::nullopt, "c0", "N", "u1");
      b.s.fake.on("GET", kApi + "/comment/top",
                  [](const FakeRequest&) { return FakeResponse::error(500, 500, "x"); });
      await(b.ctl().loadMore(LoadCommentType::refresh));
      QCOMPARE(b.ctl().state().commentRefreshStatus, CommentRefreshStatus::failure);
      QCOMPARE(b.ids().size(), 20);
      QCOMPARE(b.ctl().state().nextPageState, QStringLiteral("p20"));
      QVERIFY(b.ctl().state().commentReplyInformationHolder);
    } else if (kind == "next page repeating ids") {
      b.addTops(25);
      b.open();
      // Two comments arrive: the next page now starts with two already shown.
      b.tops.prepend(commentJson("n2", "u1", "x", b.t0.addSecs(900)));
      b.tops.prepend(commentJson("n1", "u1", "x", b.t0.addSecs(901)));
      // The service's list is now n1, n2, c0 to c24, so the page at offset 20 starts at c18. c18
      // and c19 are already shown and are skipped, c20 to c24 are added: 25 in all. n1 and n2 lie
      // before the offset and wait for a reload.
      await(b.ctl().loadMore(LoadCommentType::loadMore));
      QCOMPARE(b.ids(), range("c", 0, 25));
    } else if (kind == "new comments") {
      // One comment for each reason not to count as new: written by the user, older than t0, or
      // without a time. Only "fresh" passes all three.
      b.tops << commentJson("mine", "me", "x", b.t0.addSecs(60))
             << commentJson("old", "u1", "x", b.t0.addSecs(-60)) << commentJson("untimed", "u1", "x")
             << commentJson("fresh", "u1", "x", b.t0.addSecs(60));
      b.open();
      QCOMPARE(b.ctl().state().newCommentIds, QStringList{"fresh"});
      // Each opening counts from the one before: "fresh" came after the first, not the second.
      b.s.tp.clock->advance(std::chrono::minutes(5));
      b.open();
      QCOMPARE(b.ctl().state().newCommentIds, QStringList{"fresh"});
      // The opening before this one took place at t0 + 300 s, later than "fresh" at t0 + 60 s, so
      // nothing is new any more.
      b.open();
      QVERIFY(b.ctl().state().newCommentIds.isEmpty());
    }
  }

  void threadsSurviveRefreshAndCollapse() {
    Board b;
    b.addTops(2);
    b.addReplies("c0", 12);
    b.open();
    await(b.ctl().loadReplies("c0"));
    await(b.ctl().loadMoreReplies("c0"));
    QCOMPARE(b.thread("c0").secondaryComments.size(), 12);
    // The tail is the last page read: ten replies come before it and "p10" fetches it again. A
    // re-read can start there instead of going through the whole thread.
    QCOMPARE(b.thread("c0").replyTailStart, 10);
    QCOMPARE(b.thread("c0").replyTailCursor, QStringLiteral("p10"));
    // The refreshed page brings the comments without their replies, so the loaded thread has to be
    // carried over from the old state.
    await(b.ctl().loadMore(LoadCommentType::refresh));
    QVERIFY(b.thread("c0").repliesLoaded);
    QCOMPARE(b.thread("c0").secondaryComments.size(), 12);
    b.ctl().collapseReplies("c0");
    // Collapsing a second time changes nothing, which shows that no paging data was left behind;
    // only the count stays, as the row still displays it.
    QCOMPARE(b.thread("c0"), b.thread("c0").collapsed());
    QCOMPARE(b.thread("c0").replyCount, 12);
  }

  void twoNextPagesOnOneCursorAppendOnce() {
    Board b;
    b.addTops(1);
    b.addReplies("c0", 15);
    b.open();
    await(b.ctl().loadReplies("c0"));
    b.holdReplies = true;
    QCoro::Task<> first = b.ctl().loadMoreReplies("c0");
    QCoro::Task<> second = b.ctl().loadMoreReplies("c0");
    // Both requests must be out before either is answered, or the second call would simply find no
    // cursor left. Both answers carry the same five replies; only the first may be added, giving
    // 10 + 5 = 15 and not 20.
    b.waitHeld("replies", 2);
    b.s.fake.releaseAll("replies");
    await(std::move(first));
    await(std::move(second));
    QCOMPARE(b.thread("c0").secondaryComments.size(), 15);
  }

  void oneReReadPerThread() {
    Board b;
    QCoro::Task<> first = b.heldReRead();
    b.tops.prepend(commentJson("n", "u1", "x", b.t0.addSecs(900)));
    // This await would hang if the second reload waited for the held re-read or sent one of its
    // own.
    await(b.ctl().silentRefresh());  // its re-read of c0 returns at once
    QCOMPARE(b.s.fake.heldCount("replies"), 1);
    b.s.fake.release("replies");
    await(std::move(first));
    QCOMPARE(b.thread("c0").secondaryComments.size(), 4);
    // One request for the first page and one for the re-read; the second reload adds none.
    QCOMPARE(b.requests("/comment/replies"), 2);
  }

  // Reply "c0-r1" is deleted (service first, then here) while a re-read of its thread, asked for
  // before the deletion, is on its way: it stays gone and the count does not grow back.
  void deletionDuringAReRead() {
    Board b;
    // The held answer already contains all four replies, "c0-r1" among them, because it was built
    // before the deletion.
    QCoro::Task<> reload = b.heldReRead();
    b.s.fake.on("DELETE", kApi + "/comment", [&](const FakeRequest&) {
      b.replies["c0"].removeAt(1);
      return FakeResponse::ok(Json());
    });
    CommentDeleteArgs a;
    a.commentId = "c0-r1";
    a.contentId = "m1";
    a.teamId = "t1";
    a.toCommentId = "c0";
    await(interactionInfoProvider(*b.s.scope).commentDeleted(a));
    QCOMPARE(b.thread("c0").replyCount, 3);
    // Switched off before the release, so that if the controller reads the thread again it gets an
    // answer at once instead of being held in turn.
    b.holdReplies = false;
    b.s.fake.release("replies");
    await(std::move(reload));
    QStringList replies;
    for (const CommentInfo& r : b.thread("c0").secondaryComments) replies << r.id;
    // "c0-r3" was never shown before the deletion, so its presence proves that the re-read did
    // take effect and was not merely thrown away.
    QCOMPARE(replies, (QStringList{"c0-r0", "c0-r2", "c0-r3"}));
    QCOMPARE(b.thread("c0").replyCount, 3);
    QCOMPARE(b.thread("c0").syncedReplyCount, 3);
    // The next reload finds the service's count equal to what is shown: no further re-read.
    const int reads = b.requests("/comment/replies");
    await(b.ctl().silentRefresh());
    QCOMPARE(b.requests("/comment/replies"), reads);
  }

  // A slow first page of a thread, asked for before a quicker one opened it, changes nothing:
  // neither a thread paged on since nor one the user collapsed.
  void staleFirstReplyPage_data() {
    QTest::addColumn<bool>("collapse");
    QTest::newRow("paged on") << false;
    QTest::newRow("collapsed") << true;
  }
  void staleFirstReplyPage() {
    QFETCH(bool, collapse);
    Board b;
    b.addTops(1);
    b.addReplies("c0", 15);
    b.open();
    b.holdReplies = true;
    // This first page is held with ten replies in it. Applied late, it would cut a thread of 15
    // back to 10, or open again a thread the user had closed.
    QCoro::Task<> slow = b.ctl().loadReplies("c0");
    b.waitHeld("replies");
    b.holdReplies = false;
    await(b.ctl().loadReplies("c0"));
    await(b.ctl().loadMoreReplies("c0"));
    QCOMPARE(b.thread("c0").secondaryComments.size(), 15);
    if (collapse) b.ctl().collapseReplies("c0");
    // A copy, since the comparison has to be with the thread as it was before the late answer.
    const CommentInfo before = b.thread("c0");
    b.s.fake.release("replies");
    await(std::move(slow));
    QCOMPARE(b.thread("c0"), before);
    QCOMPARE(b.thread("c0").repliesLoaded, !collapse);
  }

  void endlessCursorsStopAt200() {
    Board b;
    b.addTops(1);
    b.addReplies("c0", 3);
    b.open();
    b.endlessReplies = true;
    // The three replies all come with the first page and later pages are empty, so it is the
    // number of requests, not the content, that ends the loop.
    await(b.ctl().syncRepliesToTail("c0"));
    // One first page, then 200 next pages; the thread is never fully read, so no re-read.
    QCOMPARE(b.requests("/comment/replies"), 1 + CommentController::kMaxPageRequests);

    Board c;
    c.addTops(1);
    c.addReplies("c0", 3);
    c.open();
    await(c.ctl().loadReplies("c0"));
    c.addReplies("c0", 1);
    // Turned on only after the thread was read to its end: a thread with a cursor still pending is
    // not re-read, and the limit would not be reached.
    c.endlessReplies = true;
    await(c.ctl().silentRefresh());
    // loadReplies accounts for one request; the re-read then has the whole limit of 200 for
    // itself.
    QCOMPARE(c.requests("/comment/replies"), 1 + CommentController::kMaxPageRequests);
    QCOMPARE(c.thread("c0").replyTailCursor, QString());  // the tail stays where it started
    QCOMPARE(c.thread("c0").replyTailStart, 0);
  }

  void removeLocalArithmetic() {
    Board b;
    b.addTops(2);
    b.addReplies("c0", 15);
    b.open();
    await(b.ctl().loadReplies("c0"));
    // removeLocal changes only what is shown; the fake's list keeps all 15 replies, so its offsets
    // do not shift. A synced count of -1 means never synced and must not be counted down to -2.
    b.ctl().removeLocal("c0-r2");  // never synced: stays -1
    QCOMPARE(b.thread("c0").syncedReplyCount, -1);
    QCOMPARE(b.thread("c0").replyCount, 14);
    QCOMPARE(b.thread("c0").replyTailStart, 0);
    await(b.ctl().loadMoreReplies("c0"));
    // Nine replies were left before the next page, so the tail starts at 9 and not at the
    // service's offset 10. With r10 to r14 added the thread holds 14.
    QCOMPARE(b.thread("c0").replyTailStart, 9);
    QCOMPARE(b.thread("c0").syncedReplyCount, 14);
    // Removing a reply ahead of the tail moves the tail's start down by one, 9 to 8, or a later
    // re-read would replace the wrong replies. Removing one inside the tail leaves the start
    // alone.
    b.ctl().removeLocal("c0-r3");  // before the tail start
    QCOMPARE(b.thread("c0").replyTailStart, 8);
    QCOMPARE(b.thread("c0").syncedReplyCount, 13);
    QCOMPARE(b.thread("c0").replyCount, 13);
    b.ctl().removeLocal("c0-r14");  // inside the tail
    QCOMPARE(b.thread("c0").replyTailStart, 8);
    b.ctl().removeLocal("c1");
    QCOMPARE(b.ids(), QStringList{"c0"});

    // A fresh count of 0 over a loaded reply: removing it keeps the count at 0.
    Board z;
    z.addTops(1);
    z.addReplies("c0", 1);
    z.open();
    await(z.ctl().loadReplies("c0"));
    z.replyCountOverride["c0"] = 0;
    // With reply reads failing, the re-read set off by the new count cannot clear the loaded
    // reply, which leaves a count of 0 over one reply still shown.
    z.failReplies = true;
    await(z.ctl().loadMore(LoadCommentType::refresh));
    QCOMPARE(z.thread("c0").replyCount, 0);
    z.ctl().removeLocal("c0-r0");
    QCOMPARE(z.thread("c0").replyCount, 0);
    // Stops at 0: one step further, -1 would read as never synced.
    QCOMPARE(z.thread("c0").syncedReplyCount, 0);
  }

  void postingAndDeleting() {
    Board b;
    b.addTops(1);
    b.addReplies("c0", 12);
    b.open();
    int posts = 0;
    // The answer carries no comment, so the client can only show the new one by reading it back
    // from the service.
    b.s.fake.on("POST", kApi + "/comment", [&](const FakeRequest&) {
      ++posts;
      b.addReplies("c0", 1);
      return FakeResponse::ok(Json::object());
    });
    InteractionInfoController& ia = interactionInfoProvider(*b.s.scope);
    // A reply answers once its thread was read to the end.
    QVERIFY(await(ia.commentSent({"hi", "m1", QString("u1"), QString("c0"), QString("c0")})));
    QCOMPARE(b.thread("c0").secondaryComments.size(), 13);
    QVERIFY(b.thread("c0").fullyRead());

    // The follow-up read failing still reports the accepted post.
    b.failReplies = true;
    b.s.fake.on("GET", kApi + "/comment/top",
                [](const FakeRequest&) { return FakeResponse::error(500, 500, "x"); });
    // True means that the service took the comment. Reporting false because the read afterwards
    // failed would invite the user to send it twice.
    QVERIFY(await(ia.commentSent({"again", "m1", std::nullopt, std::nullopt, std::nullopt})));
    QCOMPARE(posts, 2);

    b.s.fake.on("POST", kApi + "/comment",
                [](const FakeRequest&) { return FakeResponse::error(500, 500, "x"); });
    // Has to come before the call that logs, and the test fails if the warning never appears, so
    // this also checks that the failure is logged.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[interaction\\] 发表评论失败: "));
    QVERIFY(!await(ia.commentSent({"no", "m1", std::nullopt, std::nullopt, std::nullopt})));
  }

  void deleteQuery_data() {
    QTest::addColumn<bool>("times");
    QTest::addColumn<QStringList>("keys");
    // The lists are compared in order as well as content. Values the caller does not know are left
    // out of the query, not sent empty.
    QTest::newRow("times unknown") << false << QStringList{"content_id", "id", "team_id"};
    QTest::newRow("times known") << true << QStringList{"content_id",           "id",
                                                        "to_comment_id",        "team_id",
                                                        "content_created_time", "comment_created_time"};
  }
  void deleteQuery() {
    QFETCH(bool, times);
    QFETCH(QStringList, keys);
    Board b;
    // A bare plus in a query can be read as a space, so the id shows whether the client escapes
    // it.
    b.tops << commentJson("a+b", "me", "x");
    b.open();
    bool fail = false;
    b.s.fake.on("DELETE", kApi + "/comment", [&](const FakeRequest&) {
      return fail ? FakeResponse::error(500, 500, "x") : FakeResponse::ok(Json());
    });
    // 10:00 at eight hours ahead of UTC is 02:00 UTC, and the record's time 60 s earlier is 01:59.
    // The service is sent UTC with milliseconds, whatever zone the value was in.
    const QDateTime local(QDate(2026, 12, 1), QTime(10, 0), QTimeZone(8 * 3600));
    CommentDeleteArgs a;
    a.commentId = "a+b";
    a.contentId = "m1";
    a.teamId = "t1";
    if (times) {
      a.commentCreatedTime = local;
      a.contentCreatedTime = local.addSecs(-60);
      a.toCommentId = "c+0";
    }
    // The failing attempt comes first: the comment must stay on show when the service refuses, so
    // that the second attempt still has something to remove.
    fail = true;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[interaction\\] 删除评论失败: "));
    await(interactionInfoProvider(*b.s.scope).commentDeleted(a));
    QCOMPARE(b.ids(), QStringList{"a+b"});
    fail = false;
    await(interactionInfoProvider(*b.s.scope).commentDeleted(a));
    QVERIFY(b.ids().isEmpty());
    const FakeRequest r = b.s.fake.requestsTo(kApi + "/comment").last();
    QCOMPARE(queryKeys(r), keys);
    QCOMPARE(r.queryValue("id"), QStringLiteral("a+b"));
    if (times) {
      QCOMPARE(r.queryValue("comment_created_time"), QStringLiteral("2026-12-01T02:00:00.000Z"));
      QCOMPARE(r.queryValue("content_created_time"), QStringLiteral("2026-12-01T01:59:00.000Z"));
      QCOMPARE(r.queryValue("to_comment_id"), QStringLiteral("c+0"));
    }
  }

  void cursorWithPlusTravelsIntact() {
    Board b;
    b.s.fake.on("GET", kApi + "/comment/top", [](const FakeRequest& r) {
      Json page = Json::parse(R"({"comments":[]})");
      // Only the request without a cursor gets one back, so the second request ends the list. The
      // controller follows a cursor even when no comments are shown.
      if (r.queryValue("page_state").isEmpty()) page["next_page_state"] = "a+b/c==";
      return FakeResponse::ok(page);
    });
    b.open();
    await(b.ctl().loadMore(LoadCommentType::loadMore));
    QCOMPARE(b.s.fake.requestsTo(kApi + "/comment/top").last().queryValue("page_state"),
             QStringLiteral("a+b/c=="));
  }
  // The pull header: ready past 50 px while held, a release then refreshes; the outcome holds
  // the header for 600 ms. A pull that is let go before it is ready, or a flick past the top
  // without a finger, refreshes nothing.
  void pullHeader_data() {
    QTest::addColumn<bool>("failing");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("done") << false << "done";
    QTest::newRow("failed") << true << "failed";
  }
  void pullHeader() {
    QFETCH(bool, failing);
    QFETCH(QString, outcome);
    Board b;
    b.addTops(3);
    b.open();
    CommentPageModel page;
    page.attach(*b.s.scope);
    // Counted after the opening, so the checks below see only requests caused by pulling.
    const int tops = b.requests("/comment/top");
    QCOMPARE(page.pullState(), QStringLiteral("idle"));
    page.pullMoved(-40, true);
    QCOMPARE(page.pullState(), QStringLiteral("idle"));
    page.pullMoved(-80, false);  // a flick past the top
    QCOMPARE(page.pullState(), QStringLiteral("idle"));
    page.pullMoved(-60, true);
    QCOMPARE(page.pullState(), QStringLiteral("ready"));
    QVERIFY(!page.headerInFlow());  // shown by the pull, above the first comment
    // Still held but back under 50 px, so the header is no longer ready and letting go has nothing
    // to start.
    page.pullMoved(-45, true);
    QCOMPARE(page.pullState(), QStringLiteral("idle"));
    page.pullReleased();
    QCOMPARE(b.requests("/comment/top"), tops);

    // Both outcomes are held, so that "refreshing" can be seen before the answer arrives.
    if (failing)
      b.s.fake.on("GET", kApi + "/comment/top", [](const FakeRequest&) {
        return FakeResponse::held("top", FakeResponse::error(500, 500, "x"));
      });
    else
      b.holdTop = true;
    page.pullMoved(-70, true);
    page.pullReleased();
    // The second release comes while the refresh is running and must not start another; the count
    // of tops + 1 below confirms it.
    page.pullReleased();
    QCOMPARE(page.pullState(), QStringLiteral("refreshing"));
    QVERIFY(page.headerInFlow());
    b.waitHeld("top");
    b.s.fake.release("top");
    QTRY_COMPARE(page.pullState(), outcome);
    QCOMPARE(b.requests("/comment/top"), tops + 1);
    QVERIFY(page.headerInFlow());
    // The test clock drives the header's timer, so the limit is checked to the millisecond: still
    // shown at 599, gone at 600.
    b.s.tp.clock->advance(std::chrono::milliseconds(599));
    QCOMPARE(page.pullState(), outcome);
    b.s.tp.clock->advance(std::chrono::milliseconds(1));
    QCOMPARE(page.pullState(), QStringLiteral("idle"));
    QVERIFY(!page.headerInFlow());
    QCOMPARE(b.ids().size(), 3);  // a failed pull keeps what is shown
  }

  // Reaching the end of the list asks for the next page only when there is one, none is on its
  // way and the list is not empty; the footer follows the load.
  void endReached_data() {
    QTest::addColumn<int>("comments");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("footer");
    // "noMore" appears only after a next page was loaded and turned out to be the last: 25
    // comments end with the second page. With 12 nothing is loaded, so the footer stays idle; with
    // 45 a cursor is left after 40.
    QTest::newRow("no comments") << 0 << 0 << "idle";
    QTest::newRow("one page") << 12 << 0 << "idle";
    QTest::newRow("two pages") << 25 << 1 << "noMore";
    QTest::newRow("three pages") << 45 << 1 << "idle";
  }
  void endReached() {
    QFETCH(int, comments);
    QFETCH(int, requests);
    QFETCH(QString, footer);
    Board b;
    b.addTops(comments);
    b.open();
    CommentPageModel page;
    page.attach(*b.s.scope);
    const int before = b.requests("/comment/top");
    b.holdTop = true;
    page.endReached();
    page.endReached();  // while the page is on its way
    // Rows that expect no request must skip the wait, as nothing would ever be held.
    if (requests > 0) {
      b.waitHeld("top");
      QCOMPARE(page.footerState(), QStringLiteral("loading"));
      b.s.fake.release("top");
    }
    QTRY_COMPARE(page.footerState(), footer);
    QCOMPARE(b.requests("/comment/top") - before, requests);
  }

  // One post at a time and never an empty one; a tap on the body closes the emoji panel and
  // leaves reply mode, Escape does one of the two.
  void sendAndBodyTaps() {
    Board b;
    b.addTops(2);
    b.open();
    b.s.fake.on("POST", kApi + "/comment", [](const FakeRequest&) {
      return FakeResponse::held("post", FakeResponse::ok(Json::object()));
    });
    CommentPageModel page;
    page.attach(*b.s.scope);
    QSignalSpy finished(&page, &CommentPageModel::sendFinished);
    // Must not count as a post under way, or the next one would be refused; the body checked below
    // is the two spaces, so it was not.
    page.send(QString());
    page.send(QStringLiteral("  "));  // spaces go out as they are
    page.send(QStringLiteral("again"));
    b.waitHeld("post");
    QVERIFY(page.sending());
    b.s.fake.release("post");
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(b.s.fake.countOf("POST", kApi + "/comment"), 1);
    QCOMPARE(b.s.fake.requestsTo(kApi + "/comment").first().json()["comment"], Json("  "));

    page.replyTo("c1", "c1");
    page.setEmojiOpen(true);
    // A tap closes both at once, whereas closePanelOrReply() closes one per call, the panel first,
    // and returns false when neither was open.
    page.tapBody();
    QVERIFY(!page.emojiOpen());
    QVERIFY(!page.isReply());
    page.replyTo("c1", "c1");
    page.setEmojiOpen(true);
    QVERIFY(page.closePanelOrReply());
    QVERIFY(!page.emojiOpen());
    QVERIFY(page.isReply());
    QVERIFY(page.closePanelOrReply());
    QVERIFY(!page.isReply());
    // Nothing left to close: the screen itself goes.
    QVERIFY(!page.closePanelOrReply());
  }

  // The list model follows reloads, paging, threads and deletions in place.
  void listModelChangesRowsInPlace() {
    Board b;
    CommentListModel model;
    // The tester checks the model's signals against its rows on every change and fails the test on
    // a mismatch, such as an insertion announced with the wrong range.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Connected before the first load so that every state passes through sync(). The model is the
    // context object and is destroyed before the board, which ends the connection in time.
    QObject::connect(&b.ctl(), &HolderBase::stateChanged, &model,
                     [&] { model.sync(b.ctl().state().comments(), QStringLiteral("me")); });
    b.addTops(25);
    b.addReplies("c1", 3);
    b.open();
    await(b.ctl().loadMore(LoadCommentType::loadMore));
    QCOMPARE(model.rowCount(), 25);
    // The spies start after the first fill, so they count only the changes made below: one
    // insertion for the reload, one data change for the thread.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    b.tops.prepend(commentJson("new", "me", "x", b.t0.addSecs(900)));
    await(b.ctl().silentRefresh());
    QCOMPARE(inserts.count(), 1);
    QCOMPARE(model.indexOf("new"), 0);
    QVERIFY(model.data(model.index(0), CommentListModel::MineRole).toBool());
    await(b.ctl().loadReplies("c1"));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(model.data(model.index(model.indexOf("c1")), CommentListModel::RepliesRole).toList().size(), 3);
    b.ctl().removeLocal("c3");
    // 25 comments, plus "new", minus "c3".
    QCOMPARE(model.rowCount(), 25);
    QCOMPARE(model.indexOf("c3"), -1);
    QCOMPARE(resets.count(), 0);
    // A reordered list moves rows rather than rebuilding them.
    QList<CommentInfo> reordered = b.ctl().state().comments();
    std::reverse(reordered.begin(), reordered.end());
    model.sync(reordered, "me");
    QCOMPARE(model.indexOf("new"), 24);
    QCOMPARE(resets.count(), 0);
    // A page appended with an id already shown (the service's pages overlapped) shows it once.
    reordered.append(reordered.first());
    model.sync(reordered, "me");
    // The list has 26 entries, with "c24" both first and last. Its first place counts; had the
    // last one won, "new" would have moved up from row 24.
    QCOMPARE(model.rowCount(), 25);
    // Another signed-in user: whose comments are "mine" changes on every row.
    QVERIFY(model.data(model.index(24), CommentListModel::MineRole).toBool());
    // The comments are the same as before and only the user differs, so sync() cannot stop at
    // finding the list unchanged.
    model.sync(reordered, "someone");
    QVERIFY(!model.data(model.index(24), CommentListModel::MineRole).toBool());
  }
};

// The class is declared in a .cpp file with Q_OBJECT, so the moc output has to be included after
// it or the test will not link.
QTEST_MAIN(TestCommentController)
#include "tst_comment_controller.moc"
