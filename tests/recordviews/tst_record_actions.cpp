// The record actions against the loopback fake service: ticking a check item, like and unlike,
// deletion; the shared per-record state, late answers and pages that are gone.
#include "features/records/record_actions_controller.h"
#include "features/records/record_list_events.h"
#include "features/records/record_view_model.h"
#include "features/records/records_timeline_model.h"

#include <QAbstractItemModelTester>
#include "features/user/user_info_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_bridge.h"
#include "poisoned_slot.h"
#include "service_fixture.h"
#include "shared/util/toast_util.h"

#include <QDesktopServices>
#include <QtTest>

using namespace quarn;
using test::FakeRequest;
using test::FakeResponse;
using test::PoisonedSlot;

namespace {

// Handlers registered on the fake service and later lookups in its request log both build their
// paths from this prefix, so the two match on the same full path.
const QString kApi = QStringLiteral("/api/v1");

// The author is 1001, the id that the fixture's /user/me answer gives, so this counts as the
// viewer's own record. The data mixes valid and unfit targets for a tick: item 0 is open, item 1
// is done, item 2 is a plain string without a "done" field, and "note" is a number instead of a
// list.
ContentInfo ownChecklist() {
  ContentInfo r;
  r.id = QStringLiteral("r7");
  r.userId = QStringLiteral("1001");
  r.teamId = QStringLiteral("t1");
  r.blockType = 15;
  r.blockData = Json::parse(
      "{\"items\": [{\"text\": \"a\", \"done\": false}, {\"text\": \"b\", \"done\": true}, \"plain\"], "
      "\"note\": 1}");
  r.createdTime = QDateTime(QDate(2026, 12, 16), QTime(1, 2, 3, 456), Qt::UTC);
  return r;
}

// Each call gives the same id r9, so records made here share one per-record state in the
// controller even when their counts differ. A test that needs a second record has to change the id
// itself.
ContentInfo liked(const QString& teamId, const QString& userId, int count, bool viewerLiked) {
  ContentInfo r;
  r.id = QStringLiteral("r9");
  r.userId = userId;
  r.teamId = teamId;
  r.appreciateCount = count;
  r.viewerLiked = viewerLiked;
  r.createdTime = QDateTime(QDate(2026, 12, 16), QTime(1, 2, 3, 456), Qt::UTC);
  return r;
}

// A signed-in user 1001 over the fake service, with the list events recorded.
struct Fixture : test::ServiceFixture {
  // One entry per signal, in order of arrival. A tick that shows at once and is then taken back
  // leaves two entries, while a saved tick leaves one.
  QList<std::pair<QString, Json>> patches;
  QStringList reloads;                                // "feed:<team>" or "wall"
  // Keyed by record id, so a later confirmation for the same record replaces the earlier one.
  QHash<QString, std::pair<bool, int>> appreciation;  // confirmed likes written into the lists

  // The /user/me handler has to be in place before the fetch, because the fetch asks for it at
  // once. The test body starts only after the user is loaded, since ownership, and with it ticking
  // and deleting, depends on the id 1001.
  Fixture() {
    fake.on(QStringLiteral("GET"), kApi + QStringLiteral("/user/me"), [](const FakeRequest&) {
      return FakeResponse::ok({{"id", "1001"}, {"nickname", "Me"}});
    });
    test::await(userInfoProvider(*scope).fetch());
    RecordListEvents& events = recordListEventsProvider(*scope);
    // The events object is both sender and context, so these connections end together with it.
    QObject::connect(&events, &RecordListEvents::blockDataPatched, &events,
                     [this](const QString& id, const Json& data) {
                       patches.append({id, data});
                     });
    QObject::connect(&events, &RecordListEvents::appreciationPatched, &events,
                     [this](const QString& id, bool on, int count) {
                       appreciation.insert(id, {on, count});
                     });
    QObject::connect(&events, &RecordListEvents::feedReloadRequested, &events,
                     [this](const QString& team) { reloads << QStringLiteral("feed:") + team; });
    QObject::connect(&events, &RecordListEvents::wallRefreshRequested, &events,
                     [this] { reloads << QStringLiteral("wall"); });
  }
  RecordActionsController& actions() { return recordActionsProvider(*scope); }
  // Gives an empty string when no toast is visible, which lets a test compare with QString() to
  // state that nothing was shown. Qt treats null and empty strings as equal, so "" in a data row
  // works too.
  QString toast() const {
    return toastProvider(*scope).state().visible ? toastProvider(*scope).state().text : QString();
  }
  // Status 200 answers with an empty JSON object, and other values answer with an error that uses
  // the status as its code as well. With a key the answer is held until the test calls
  // release(key), which leaves time to check the state while the request is running; without one
  // it goes out directly.
  void answer(const QString& method, const QString& path, int status, const QString& key = {}) {
    fake.on(method, kApi + path, [status, key](const FakeRequest&) {
      FakeResponse r = status == 200 ? FakeResponse::ok(Json::object())
                                     : FakeResponse::error(status, status, QStringLiteral("server_error"));
      return key.isEmpty() ? r : FakeResponse::held(key, r);
    });
  }
  // Waits until `n` requests reached `path` (any method).
  void waitFor(const QString& path, int n) {
    QTRY_COMPARE_WITH_TIMEOUT(int(fake.requestsTo(kApi + path).size()), n, 5000);
  }
};

// Receives what QDesktopServices hands to a scheme's handler.
class UrlSink : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> seen;
 public Q_SLOTS:
  // Has to be a slot, because QDesktopServices finds the handler by its name through the
  // meta-object.
  void open(const QUrl& url) { seen << url; }
};

// Fits items 0 and 1 of ownChecklist() only, as item 2 is a string and has no "done" field to
// read.
bool doneAt(const Json& data, int i) {
  return data["items"][size_t(i)]["done"].get<bool>();
}

}  // namespace

// Each test builds its own Fixture, so the signed-in user, the controller state and the request
// log start fresh. Most of the tests of running requests follow one pattern: start an action, wait
// until the fake service holds its request, check what shows meanwhile, release the answer, then
// check the end state. The language is the exception to the fresh start: it is global, set once in
// initTestCase() and changed for a while by timeline().
class TstRecordActions : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // Expected texts such as "Deleted" are English, so the language is fixed before the first test
  // runs instead of following the machine.
  void initTestCase() {
    setGlobalL10n(lookupAppLocalizations(QStringLiteral("en")));
    L10nBridge::instance()->refresh();
  }

  void tickSavesWholeCardAsText() {
    Fixture f;
    f.answer(QStringLiteral("PUT"), QStringLiteral("/content/memo"), 200);
    auto page = std::make_unique<RecordViewModel>(*f.scope);
    page->setRecord(QVariant::fromValue(ownChecklist()));
    test::await(f.actions().toggleCheckItem(ownChecklist(), QStringLiteral("items"), 0, true, page.get()));
    const FakeRequest put = f.only(kApi + QStringLiteral("/content/memo"));
    QCOMPARE(put.method, QStringLiteral("PUT"));
    const Json body = put.json();
    QCOMPARE(body["id"], "r7");
    QCOMPARE(body["team_id"], "t1");
    // The card travels as a JSON string inside the JSON body, so it takes a second parse to get at
    // the items.
    const Json sent = Json::parse(body["block_data"].get<std::string>());
    // Comparing the dumped text also checks the order of the keys: "text" stays before "done" and
    // "items" before "note". Only item 0 changes, from false to true; the plain string and the
    // note, which the tick does not concern, must come through as they were.
    QCOMPARE(QString::fromStdString(sent.dump()),
             QStringLiteral("{\"items\":[{\"text\":\"a\",\"done\":true},{\"text\":\"b\",\"done\":true},"
                            "\"plain\"],\"note\":1}"));
    QCOMPARE(f.patches.size(), 1);  // the tick shows at once, and stays
    QCOMPARE(f.patches[0].first, QStringLiteral("r7"));
    QCOMPARE(f.patches[0].second, sent);
    QVERIFY(!f.actions().saving(QStringLiteral("r7")));
  }

  void failedTickRevertsEvenWhenPageIsGone_data() {
    QTest::addColumn<bool>("pageStays");
    QTest::newRow("page shown") << true;
    QTest::newRow("page gone") << false;
  }
  // Unticks item 1, which the record has as done, and lets the save fail. The first patch shows
  // false and the second brings back true. The revert goes through the list events and not through
  // the page, so it has to happen in both rows.
  void failedTickRevertsEvenWhenPageIsGone() {
    QFETCH(bool, pageStays);
    Fixture f;
    f.answer(QStringLiteral("PUT"), QStringLiteral("/content/memo"), 500);
    auto page = std::make_unique<RecordViewModel>(*f.scope);
    QPointer<QObject> view(page.get());
    // Has to come before the action that logs. Qt Test also fails the test if the announced
    // warning does not arrive, so this checks the log line as well as hiding it.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[interaction\\] 勾选保存失败")));
    // Not awaited, so that the page can be destroyed while the save runs. The QPointer turns null
    // at that moment, which is how the controller can tell that the asker is gone.
    f.actions().toggleCheckItem(ownChecklist(), QStringLiteral("items"), 1, false, view);
    // Nothing has waited since the tick, so the page goes away before the test begins to wait for
    // the answer.
    if (!pageStays) page.reset();
    QTRY_COMPARE(f.patches.size(), 2);
    QVERIFY(!doneAt(f.patches[0].second, 1));
    QVERIFY(doneAt(f.patches[1].second, 1));  // back as saved
    QCOMPARE(f.toast(), pageStays ? QStringLiteral("Couldn't check it, try again") : QString());
    QVERIFY(!f.actions().saving(QStringLiteral("r7")));
  }

  // A tick on another item while the first save runs shows at once and is saved after its
  // answer, over what the first answer left: both ticks when it was saved, the second alone
  // when it failed.
  void secondTickWaitsForTheFirstAnswer_data() {
    QTest::addColumn<int>("firstStatus");
    QTest::newRow("first saved") << 200;
    QTest::newRow("first failed") << 500;
  }
  void secondTickWaitsForTheFirstAnswer() {
    QFETCH(int, firstStatus);
    Fixture f;
    int puts = 0;
    f.fake.on(QStringLiteral("PUT"), kApi + QStringLiteral("/content/memo"), [&](const FakeRequest&) {
      // Only the first save gets the status of the data row; later ones succeed. This separates
      // the effect of the first answer from that of the second.
      const int status = ++puts == 1 ? firstStatus : 200;
      FakeResponse r = status == 200 ? FakeResponse::ok(Json::object())
                                     : FakeResponse::error(status, status, QStringLiteral("server_error"));
      return FakeResponse::held(QStringLiteral("memo"), r);
    });
    // Announced for the failing row only, because an expected message that never comes would fail
    // the row where both saves succeed.
    if (firstStatus != 200)
      QTest::ignoreMessage(QtWarningMsg,
                           QRegularExpression(QStringLiteral("^\\[interaction\\] 勾选保存失败")));
    auto page = std::make_unique<RecordViewModel>(*f.scope);
    QPointer<QObject> view(page.get());
    f.actions().toggleCheckItem(ownChecklist(), QStringLiteral("items"), 1, false, view);
    QTRY_COMPARE(f.fake.heldCount(QStringLiteral("memo")), 1);
    // The page still holds the record as it was listed.
    f.actions().toggleCheckItem(ownChecklist(), QStringLiteral("items"), 0, true, view);
    // Both ticks have been patched although no answer has come yet, so the second does not wait
    // for the network to become visible.
    QCOMPARE(f.patches.size(), 2);
    QVERIFY(doneAt(f.patches[1].second, 0));  // shows at once
    // The record passed with the second tick still has item 1 as done. The patch shows it as open,
    // so the controller built it on its own pending copy and not on the record it was given.
    QVERIFY(!doneAt(f.patches[1].second, 1));
    // Gives an overlapping second save time to reach the service; without the wait the count below
    // could pass too early.
    QTest::qWait(50);
    QCOMPARE(f.fake.requestsTo(kApi + QStringLiteral("/content/memo")).size(), 1);
    QVERIFY(f.fake.release(QStringLiteral("memo")));
    QTRY_COMPARE(f.fake.heldCount(QStringLiteral("memo")), 1);
    // The record stays marked as saving from the first tick until the queued one is answered too,
    // without a gap between the two requests.
    QVERIFY(f.actions().saving(QStringLiteral("r7")));
    const Json second = Json::parse(f.fake.requestsTo(kApi + QStringLiteral("/content/memo"))
                                        .last()
                                        .json()["block_data"]
                                        .get<std::string>());
    QVERIFY(doneAt(second, 0));
    // With 200 the second body carries item 1 as false, the first tick being saved. With 500 it
    // carries true again, so a failed change is not sent along with the next one.
    QCOMPARE(doneAt(second, 1), firstStatus != 200);  // the failed first tick taken back
    QVERIFY(f.fake.release(QStringLiteral("memo")));
    QTRY_VERIFY(!f.actions().saving(QStringLiteral("r7")));
    QCOMPARE(f.fake.requestsTo(kApi + QStringLiteral("/content/memo")).size(), 2);
    // Compares the last patch only, so this check does not depend on how many came before it. The
    // lists must end up with exactly what was sent last.
    QCOMPARE(f.patches.last().second, second);
    // The message about the first failure is still up after the second save went through.
    QCOMPARE(f.toast(), firstStatus != 200 ? QStringLiteral("Couldn't check it, try again") : QString());
  }

  // Each row breaks one condition and keeps the others valid, so a failing row points to the check
  // that is missing.
  void ticksThatSendNothing_data() {
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("index");
    QTest::newRow("another member's list") << "2002"
                                           << "items" << 0;
    // The list has three items, so 3 is the first index outside it.
    QTest::newRow("index past the end") << "1001"
                                        << "items" << 3;
    QTest::newRow("negative index") << "1001"
                                    << "items" << -1;
    QTest::newRow("element not a map") << "1001"
                                       << "items" << 2;
    QTest::newRow("value not a list") << "1001"
                                      << "note" << 0;
    QTest::newRow("missing key") << "1001"
                                 << "nope" << 0;
  }
  void ticksThatSendNothing() {
    QFETCH(QString, author);
    QFETCH(QString, key);
    QFETCH(int, index);
    Fixture f;
    f.answer(QStringLiteral("PUT"), QStringLiteral("/content/memo"), 200);
    ContentInfo r = ownChecklist();
    r.userId = author;
    // No page is passed, which must be allowed, and the returned result has to finish even though
    // nothing is sent.
    test::await(f.actions().toggleCheckItem(r, key, index, true, nullptr));
    QTest::qWait(50);
    QCOMPARE(f.fake.requestsTo(kApi + QStringLiteral("/content/memo")).size(), 0);
    // A refused tick must not show either, since no answer would follow to take it back.
    QCOMPARE(f.patches.size(), 0);
  }

  // The last column is the team_id expected in the request: the team of the record, or the
  // author's id when the record has no team. With team "" and author 2002, the request carries
  // 2002.
  void likeRequests_data() {
    QTest::addColumn<QString>("team");
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("key");
    QTest::newRow("space record") << "t1"
                                  << "2002"
                                  << "t1";
    QTest::newRow("personal record") << ""
                                     << "2002"
                                     << "2002";
    QTest::newRow("space id equals author") << "2002"
                                            << "2002"
                                            << "2002";
  }
  // Both toggles get the same record, whose own values stay at not liked and 0. The second one
  // still becomes an unlike, because the controller goes by the state it keeps for r9 and not by
  // the record passed in.
  void likeRequests() {
    QFETCH(QString, team);
    QFETCH(QString, author);
    QFETCH(QString, key);
    Fixture f;
    f.answer(QStringLiteral("POST"), QStringLiteral("/appreciate"), 200);
    f.answer(QStringLiteral("DELETE"), QStringLiteral("/appreciate"), 200);
    const ContentInfo r = liked(team, author, 0, false);
    RecordViewModel page(*f.scope);
    page.setRecord(QVariant::fromValue(r));
    test::await(f.actions().toggleLike(r, &page));
    QVERIFY(page.liked());
    QCOMPARE(page.likeCount(), 1);
    // Read before the unlike, while the path has a single request.
    const FakeRequest post = f.only(kApi + QStringLiteral("/appreciate"));
    QCOMPARE(post.method, QStringLiteral("POST"));
    QCOMPARE(post.json()["content_id"], "r9");
    QCOMPARE(QString::fromStdString(post.json()["team_id"].get<std::string>()), key);
    test::await(f.actions().toggleLike(r, &page));
    // The second request in the log. The like sends its ids in a JSON body, the unlike in the
    // query.
    const FakeRequest del = f.fake.requestsTo(kApi + QStringLiteral("/appreciate"))[1];
    QCOMPARE(del.method, QStringLiteral("DELETE"));
    QCOMPARE(del.queryValue(QStringLiteral("team_id")), key);
    QCOMPARE(del.queryValue(QStringLiteral("content_id")), QStringLiteral("r9"));
    QVERIFY(!page.liked());
    QCOMPARE(page.likeCount(), 0);
  }

  void unlikeAtZeroAndNoTime() {
    Fixture f;
    f.answer(QStringLiteral("DELETE"), QStringLiteral("/appreciate"), 200);
    // Liked by the viewer but with a count of 0, as listed data may be inconsistent. The unlike
    // must stop at 0 and not show -1.
    const ContentInfo r = liked(QStringLiteral("t1"), QStringLiteral("2002"), 0, true);
    RecordViewModel page(*f.scope);
    page.setRecord(QVariant::fromValue(r));
    test::await(f.actions().toggleLike(r, &page));
    QCOMPARE(page.likeCount(), 0);
    QVERIFY(!page.liked());
    ContentInfo timeless = liked(QStringLiteral("t1"), QStringLiteral("2002"), 3, false);
    timeless.id = QStringLiteral("r10");
    // Without a creation time a like sends nothing. The single request counted below is the unlike
    // of r9, and the count of r10 stays at its own 3.
    timeless.createdTime.reset();
    test::await(f.actions().toggleLike(timeless, nullptr));
    QCOMPARE(f.fake.requestsTo(kApi + QStringLiteral("/appreciate")).size(), 1);
    QCOMPARE(f.actions().count(timeless), 3);
  }

  // A failure restores the remembered values, also when the page went; only the toast needs it.
  // Taps meanwhile, also on a page rebuilt for the record, send nothing.
  void failedLikeRestores_data() {
    QTest::addColumn<bool>("pageStays");
    QTest::newRow("page shown") << true;
    QTest::newRow("page gone") << false;
  }
  void failedLikeRestores() {
    QFETCH(bool, pageStays);
    Fixture f;
    f.answer(QStringLiteral("POST"), QStringLiteral("/appreciate"), 500, QStringLiteral("like"));
    const ContentInfo r = liked(QStringLiteral("t1"), QStringLiteral("2002"), 4, false);
    auto page = std::make_unique<RecordViewModel>(*f.scope);
    page->setRecord(QVariant::fromValue(r));
    page->toggleLike();
    page->toggleLike();  // a double tap
    QTRY_COMPARE(f.fake.heldCount(QStringLiteral("like")), 1);
    // The like shows before its answer: 4 becomes 5.
    QVERIFY(page->liked());
    QCOMPARE(page->likeCount(), 5);
    QVERIFY(page->busy());
    // This page gets the old record with 4 likes, yet shows 5 and busy, because both come from the
    // state shared per record and not from the page.
    RecordViewModel rebuilt(*f.scope);
    rebuilt.setRecord(QVariant::fromValue(r));
    QVERIFY(rebuilt.busy());
    QCOMPARE(rebuilt.likeCount(), 5);
    rebuilt.toggleLike();
    if (!pageStays) page.reset();
    QVERIFY(f.fake.release(QStringLiteral("like")));
    // Asks the controller instead of the page, which no longer exists in the second row.
    QTRY_VERIFY(!f.actions().busy(QStringLiteral("r9")));
    QCOMPARE(f.fake.requestsTo(kApi + QStringLiteral("/appreciate")).size(), 1);
    QVERIFY(!rebuilt.liked());
    QCOMPARE(rebuilt.likeCount(), 4);
    // In the row without the page, `rebuilt` still shows the record and yet no toast appears: for
    // a like, only the page that was tapped counts. A deletion behaves differently, see its
    // rebuilt rows.
    QCOMPARE(f.toast(), pageStays ? QStringLiteral("Something went wrong, try again") : QString());
  }

  // The local values outlive a newer copy of the record on its page and a rebuilt page, and go
  // when no page shows the record any more: a like removed elsewhere then shows as removed,
  // and a confirmed like is kept in the listed record. A user switch clears them and drops
  // the late answer.
  void localValuesPerRecordAndUser() {
    Fixture f;
    f.answer(QStringLiteral("POST"), QStringLiteral("/appreciate"), 200, QStringLiteral("like"));
    ContentInfo r = liked(QStringLiteral("t1"), QStringLiteral("2002"), 1, false);
    auto page = std::make_unique<RecordViewModel>(*f.scope);
    page->setRecord(QVariant::fromValue(r));
    page->toggleLike();
    QTRY_COMPARE(f.fake.heldCount(QStringLiteral("like")), 1);
    page.reset();  // gone while the like waits: its values stay until the answer
    RecordViewModel again(*f.scope);
    again.setRecord(QVariant::fromValue(r));
    f.fake.release(QStringLiteral("like"));
    QTRY_VERIFY(!f.actions().busy(r.id));
    ContentInfo newer = r;
    newer.appreciateCount = 7;  // a reload with newer counts
    again.setRecord(QVariant::fromValue(newer));
    // The reloaded record says 7 and not liked, but the page keeps the local 1 + 1 = 2 as long as
    // it goes on showing r9.
    QVERIFY(again.liked());
    QCOMPARE(again.likeCount(), 2);
    QCOMPARE(f.appreciation.value(r.id), std::make_pair(true, 2));  // into the lists

    // Removed elsewhere: once the page showed another record, the record's own values.
    ContentInfo other = liked(QStringLiteral("t1"), QStringLiteral("2003"), 0, false);
    // A different id makes the page leave r9. No other page shows it by then, so its local values
    // are dropped, and the next setRecord() shows the record's own 0.
    other.id = QStringLiteral("r11");
    again.setRecord(QVariant::fromValue(other));
    ContentInfo unliked = r;
    unliked.appreciateCount = 0;
    again.setRecord(QVariant::fromValue(unliked));
    QVERIFY(!again.liked());
    QCOMPARE(again.likeCount(), 0);
    QVERIFY(f.actions().state().records.isEmpty());

    // A like answered after the user changed: the record's own values, the answer dropped.
    again.setRecord(QVariant::fromValue(newer));
    // Starts from the record's own 7 now that no local value is left, so the pending like shows 8.
    again.toggleLike();
    QTRY_COMPARE(f.fake.heldCount(QStringLiteral("like")), 1);
    QCOMPARE(again.likeCount(), 8);
    // Clears the state while the like is still held, which takes the page from 8 back to 7 without
    // a new setRecord().
    userInfoProvider(*f.scope).reset();
    QVERIFY(!again.isOwn());
    QCOMPARE(again.likeCount(), 7);
    QVERIFY(!again.liked());
    QVERIFY(!again.busy());
    f.fake.release(QStringLiteral("like"));
    // Time for the late answer to arrive. It must not bring the 8 back or create an entry for the
    // new session.
    QTest::qWait(100);
    QCOMPARE(again.likeCount(), 7);
    QVERIFY(f.actions().state().records.isEmpty());
  }

  void deletion_data() {
    QTest::addColumn<QString>("team");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("pageStays");
    QTest::addColumn<QStringList>("reloads");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<bool>("rebuilt");
    QTest::newRow("space record") << "t1" << 200 << true << QStringList{"feed:t1"} << "Deleted" << false;
    QTest::newRow("space record, page gone") << "t1" << 200 << false << QStringList{"feed:t1"} << "" << false;
    QTest::newRow("personal record") << "" << 200 << true << QStringList{"wall"} << "Deleted" << false;
    // A team id equal to the author's id marks a personal record, so the wall is refreshed and not
    // a team feed.
    QTest::newRow("space id is the author")
        << "1001" << 200 << true << QStringList{"wall"} << "Deleted" << false;
    QTest::newRow("failure") << "t1" << 500 << true << QStringList{} << "Something went wrong, try again"
                             << false;
    QTest::newRow("failure, page gone") << "t1" << 500 << false << QStringList{} << "" << false;
    // The confirmation that asked is gone, but a page built again for the record shows it.
    QTest::newRow("asker gone, page rebuilt")
        << "t1" << 200 << false << QStringList{"feed:t1"} << "Deleted" << true;
    QTest::newRow("failure, asker gone, page rebuilt")
        << "t1" << 500 << false << QStringList{} << "Something went wrong, try again" << true;
  }
  void deletion() {
    QFETCH(QString, team);
    QFETCH(int, status);
    QFETCH(bool, pageStays);
    QFETCH(QStringList, reloads);
    QFETCH(QString, toast);
    QFETCH(bool, rebuilt);
    Fixture f;
    // Matches by prefix because the record id is part of the path, here /content/r9. The answers
    // are held so that the second removal and the like below fall into the running deletion.
    f.fake.onPrefix(
        QStringLiteral("DELETE"), kApi + QStringLiteral("/content/"), [status](const FakeRequest&) {
          return FakeResponse::held(
              QStringLiteral("del"),
              status == 200 ? FakeResponse::ok(Json::object())
                            : FakeResponse::error(status, status, QStringLiteral("server_error")));
        });
    ContentInfo r = liked(team, QStringLiteral("1001"), 0, false);
    auto page = std::make_unique<RecordViewModel>(*f.scope);
    page->setRecord(QVariant::fromValue(r));
    QVERIFY(page->canDelete());
    page->remove();
    QTRY_COMPARE(f.fake.heldCount(QStringLiteral("del")), 1);
    // Ignored while the first removal runs; the log must show one DELETE at the end.
    page->remove();
    page->toggleLike();  // a like cannot overlap the deletion
    if (!pageStays) page.reset();
    std::unique_ptr<RecordViewModel> again;
    if (rebuilt) {
      // Built while the deletion is running. It did not ask for the deletion, but it shows the
      // record, so it is enough for the toast to appear.
      again = std::make_unique<RecordViewModel>(*f.scope);
      again->setRecord(QVariant::fromValue(r));
    }
    f.fake.release(QStringLiteral("del"));
    QTRY_VERIFY(!f.actions().busy(r.id));
    QCOMPARE(f.fake.requestsTo(kApi + QStringLiteral("/content/r9")).size(), 1);
    QCOMPARE(f.fake.requestsTo(kApi + QStringLiteral("/appreciate")).size(), 0);
    QCOMPARE(f.reloads, reloads);
    QCOMPARE(f.toast(), toast);
  }

  void timeline_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("rows");  // date|name shown|preview
    // The first record has a time and text with spaces around it, which the preview trims to "hi".
    // The second has neither, so its date stays empty and its preview comes from the block type.
    const QString two =
        "[{\"id\": \"a\", \"user_id\": \"1001\", \"content\": \" hi \", \"created_time\": "
        "\"2026-03-05T10:00:00Z\"}, {\"id\": \"b\", \"user_id\": \"1001\", \"block_type\": 11}]";
    QTest::newRow("two") << "en" << 200 << two << "ready"
                         << "2 records"
                         << "" << QStringList{"Mar 5||hi", "||[Mood]"};
    QTest::newRow("two zh") << "zh" << 200 << two << "ready"
                            << "2 条"
                            << "" << QStringList{"3月5日||hi", "||[心情]"};
    // The markup in the nickname must come through unchanged as plain characters. With no text and
    // no block type, the preview falls back to the general label.
    QTest::newRow("named author") << "en" << 200 << "[{\"id\": \"a\", \"user_nickname\": \"Ann <b>x</b>\"}]"
                                  << "ready"
                                  << "1 record"
                                  << "" << QStringList{"|Ann <b>x</b>|[Record]"};
    QTest::newRow("empty") << "en" << 200 << "[]"
                           << "empty"
                           << "0 records"
                           << "" << QStringList{};
    QTest::newRow("failure") << "en" << 500 << ""
                             << "failed"
                             << ""
                             << "" << QStringList{};
    // An answer with status 200 whose content cannot be read as a list has to end as failed, not
    // as empty.
    QTest::newRow("unreadable") << "en" << 200 << "{\"contents\": 5}"
                                << "failed"
                                << ""
                                << "" << QStringList{};
  }
  void timeline() {
    QFETCH(QString, lang);
    QFETCH(int, status);
    QFETCH(QString, answer);
    QFETCH(QString, state);
    QFETCH(QString, count);
    QFETCH(QString, error);
    QFETCH(QStringList, rows);
    Fixture f;
    setGlobalL10n(lookupAppLocalizations(lang));
    L10nBridge::instance()->refresh();
    f.fake.on(QStringLiteral("GET"), kApi + QStringLiteral("/content/memos"), [=](const FakeRequest&) {
      return FakeResponse::held(QStringLiteral("memos"),
                                status == 200
                                    ? FakeResponse::ok(Json::parse(answer.toStdString()))
                                    : FakeResponse::error(500, 500, QStringLiteral("server_error")));
    });
    RecordsTimelineModel model;
    // Attached before the load starts, so it also checks the signals and indexes while the rows
    // come in.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setOpener(QStringLiteral("myPosts"));
    // The space and the plus sign are easily changed by wrong query encoding, where a bare plus
    // may be read as a space. The service has to see the same text again.
    model.setArgs({{QStringLiteral("teamId"), QStringLiteral("t 1+")}});
    model.start(*f.scope);
    model.start(*f.scope);  // one load per opening
    QTRY_COMPARE(f.fake.heldCount(QStringLiteral("memos")), 1);
    QCOMPARE(model.status(), QStringLiteral("loading"));
    QCOMPARE(model.countText(), QString());
    f.fake.release(QStringLiteral("memos"));
    // Leaving "loading" covers ready, empty and failed alike; which of them it was is checked
    // afterwards.
    QTRY_VERIFY(model.status() != QStringLiteral("loading"));
    QCOMPARE(f.fake.requestsTo(kApi + QStringLiteral("/content/memos")).size(), 1);
    const FakeRequest get = f.only(kApi + QStringLiteral("/content/memos"));
    QCOMPARE(get.queryValue(QStringLiteral("team_id")), QStringLiteral("t 1+"));
    QCOMPARE(get.queryValue(QStringLiteral("user_id")), QStringLiteral("1001"));
    QCOMPARE(model.status(), state);
    QCOMPARE(model.countText(), count);
    if (!error.isEmpty()) QCOMPARE(model.errorText(), error);
    // Only the translated start of the message is fixed here, and the name of the exception class
    // must not reach the user.
    if (state == QLatin1String("failed")) {
      QVERIFY(model.errorText().startsWith(lang == QLatin1String("zh") ? QStringLiteral("加载失败:")
                                                                       : QStringLiteral("Load failed: ")));
      QVERIFY(!model.errorText().contains(QStringLiteral("ApiException")));
    }
    QStringList shown;
    for (int i = 0; i < model.rowCount(); ++i) {
      const QModelIndex ix = model.index(i);
      // The name goes in only where the model says to show it, so a row without one has two bars
      // side by side, as in "Mar 5||hi".
      shown << ix.data(RecordsTimelineModel::DateRole).toString() + u'|' +
                   (ix.data(RecordsTimelineModel::ShowNameRole).toBool()
                        ? ix.data(RecordsTimelineModel::NameRole).toString()
                        : QString()) +
                   u'|' + ix.data(RecordsTimelineModel::PreviewRole).toString();
    }
    QCOMPARE(shown, rows);
    // The language is global, so it goes back to the English set in initTestCase().
    setGlobalL10n(lookupAppLocalizations(QStringLiteral("en")));
    L10nBridge::instance()->refresh();
  }

  void timelineClosedBeforeItsAnswer() {
    Fixture f;
    f.fake.on(QStringLiteral("GET"), kApi + QStringLiteral("/content/memos"), [](const FakeRequest&) {
      return FakeResponse::held(QStringLiteral("memos"), FakeResponse::ok(Json::array({{{"id", "a"}}})));
    });
    // The closed sheet's bytes are poisoned: an answer that still touched it would crash.
    PoisonedSlot<RecordsTimelineModel> slot;
    RecordsTimelineModel* model = slot.make();
    model->setOpener(QStringLiteral("myPosts"));
    model->start(*f.scope);
    QTRY_COMPARE(f.fake.heldCount(QStringLiteral("memos")), 1);
    QCOMPARE(model->status(), QStringLiteral("loading"));
    // Destroyed while the service still holds the request, so the answer released next finds no
    // model. The wait after it lets that answer arrive; getting through it without a crash is the
    // main check.
    slot.destroy();
    QVERIFY(f.fake.release(QStringLiteral("memos")));
    QTest::qWait(100);
    QCOMPARE(f.fake.requestsTo(kApi + QStringLiteral("/content/memos")).size(), 1);
  }

  // Link cards open http and https only, through the one opener; other schemes open nothing.
  void linkOpening_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("opened");  // "" = nothing
    QTest::newRow("https") << "https://example.org/a?b=1"
                           << "https://example.org/a?b=1";
    // An address without a scheme is completed with https before it is opened.
    QTest::newRow("no scheme gets https") << "example.org/path"
                                          << "https://example.org/path";
    QTest::newRow("http") << "http://h.example"
                          << "http://h.example";
    QTest::newRow("javascript") << "javascript:alert(1)"
                                << "";
    QTest::newRow("file") << "file:///etc/passwd"
                          << "";
    QTest::newRow("mailto") << "mailto:a@b.c"
                            << "";
    QTest::newRow("custom scheme") << "quarn-evil://x"
                                   << "";
  }
  void linkOpening() {
    QFETCH(QString, url);
    QFETCH(QString, opened);
    Fixture f;
    UrlSink sink;
    // The refused schemes get the sink as well. If one of them were opened after all, it would be
    // recorded and fail the count instead of starting a program on the machine.
    const QStringList schemes{"http", "https", "javascript", "file", "mailto", "quarn-evil"};
    for (const QString& s : schemes) QDesktopServices::setUrlHandler(s, &sink, "open");
    ContentInfo r;
    r.id = QStringLiteral("l1");
    r.blockType = 23;
    r.blockData = Json{{"url", url.toStdString()}};
    RecordViewModel page(*f.scope);
    page.setRecord(QVariant::fromValue(r));
    QCOMPARE(page.cardView(), QStringLiteral("link"));
    QCOMPARE(page.openLink(), !opened.isEmpty());
    for (const QString& s : schemes) QDesktopServices::unsetUrlHandler(s);
    QCOMPARE(sink.seen.size(), opened.isEmpty() ? 0 : 1);
    if (!opened.isEmpty()) QCOMPARE(sink.seen.first().toString(), opened);
  }

  void binOnlyOnOwnRecords() {
    Fixture f;
    RecordViewModel page(*f.scope);
    page.setRecord(QVariant::fromValue(liked(QStringLiteral("t1"), QStringLiteral("2002"), 0, false)));
    QVERIFY(!page.canDelete());
    page.setRecord(QVariant::fromValue(liked(QStringLiteral("t1"), QStringLiteral("1001"), 0, false)));
    QVERIFY(page.canDelete());
    // Signing out must take the bin away from a page that is already showing an own record,
    // without setting the record again.
    userInfoProvider(*f.scope).reset();
    QVERIFY(!page.canDelete());
    ContentInfo empty;
    empty.userId = QString();
    page.setRecord(QVariant::fromValue(empty));
    QVERIFY(!page.canDelete());  // no user loaded and no author: still no bin
    QVERIFY(!page.steps().contains(QStringLiteral("actions")));
  }
};

// Provides main() with the application object and runs the private slots in turn. The moc file has
// to be included below because the Q_OBJECT classes are declared in this source file and not in a
// header.
QTEST_MAIN(TstRecordActions)
#include "tst_record_actions.moc"
