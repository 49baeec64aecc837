// Shared matters and votes: the vote rules as tables, then the vote panel, the inline vote
// editor, the matter bar and the launch chips over the real holders and the loopback fake service.
#include "await_task.h"
#include "core/state/root_scope.h"
#include "features/editor/domain/matter_kind.h"
#include "features/editor/presentation/composing_controller.h"
#include "features/editor/presentation/publish_controller.h"
#include "features/matters/matter_card_bar_state.h"
#include "features/matters/matter_launch_model.h"
#include "features/matters/vote_inline_editor_model.h"
#include "features/matters/vote_panel_state.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_bridge.h"
#include "service_fixture.h"
#include "shared/util/toast_util.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace quarn;
using test::FakeRequest;
using test::FakeResponse;
using test::Json;

namespace {

// A fixed time, passed to the vote rules as now, so that deadline results do not depend on when
// the tests run.
const QDateTime kNow(QDate(2026, 12, 16), QTime(9, 0), Qt::UTC);

// Turns a flat list of key, count, key, count into a map, which lets a table row write its counts
// inline. A last key without a count is ignored, and a repeated key keeps its last count.
QMap<QString, qint64> countsOf(const QVariantList& pairs) {
  QMap<QString, qint64> out;
  for (int i = 0; i + 1 < pairs.size(); i += 2)
    out.insert(pairs.at(i).toString(), pairs.at(i + 1).toLongLong());
  return out;
}

// The options as the vote rules take them. threeOptionsData holds the same keys and labels as the
// service sends them; the two must stay in step, because expected texts such as “Noodles” are
// shared between tests using either.
QList<VoteOpt> threeOptions() {
  return {{QStringLiteral("o0"), QStringLiteral("Hotpot")},
          {QStringLiteral("o1"), QStringLiteral("Noodles")},
          {QStringLiteral("o2"), QStringLiteral("Dumplings")}};
}

Json threeOptionsData() {
  return Json{{"options", Json::array({{{"key", "o0"}, {"label", "Hotpot"}},
                                       {{"key", "o1"}, {"label", "Noodles"}},
                                       {{"key", "o2"}, {"label", "Dumplings"}}})}};
}

// The new strings are put in place before the bridge is refreshed, so that a refresh finds the new
// language and not the old one.
void setLanguage(const QString& code) {
  setGlobalL10n(lookupAppLocalizations(code));
  L10nBridge::instance()->refresh();
}

// Empty as long as no toast has been shown, which the tests also use to check that nothing was
// reported.
QString toastText(RootScope& scope) {
  return toastProvider(scope).text();
}

// A joinable record of the first space; `kind` picks the matter kind.
ContentInfo matterRecord(const QString& id, int kind, int participants) {
  ContentInfo r;
  r.id = id;
  r.teamId = QStringLiteral("t1");
  r.userId = QStringLiteral("1002");
  r.content = QStringLiteral("Run 5 km every morning");
  // Joinable also means open: a test that needs a closed vote or a hidden bar turns this off.
  r.joinable = true;
  r.matterKind = kind;
  r.participateCount = participants;
  r.createdTime = kNow.addSecs(-3600);
  r.userName = QStringLiteral("Zhou Yi");
  if (kind == 2) r.blockType = 24;  // a vote carries the vote card
  return r;
}

// A vote record of the first space with three options and one vote for o0.
ContentInfo voteRecord() {
  // Options and counts are both present, so a panel given this record has nothing to fetch when it
  // starts. Any request to the vote route then comes from voting.
  ContentInfo r = matterRecord(QStringLiteral("r104"), 2, 1);
  r.blockData = threeOptionsData();
  r.voteCounts = QMap<QString, qint64>{{QStringLiteral("o0"), 1}};
  return r;
}

}  // namespace

// Four groups of tests: the static vote rules, run from tables without any service, and then the
// panel, the editor and the bar with the chips, each on a fixture of its own.
class TestMatters : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // QtTest calls this before each test function and each data row, so a test that switches to
  // Chinese does not affect the next one.
  void init() { setLanguage(QStringLiteral("en")); }

  // --- the vote rules ---

  void tallyFromInfo_data() {
    // A vote is closed when the record is no longer joinable or its deadline has passed, and
    // winners are named only for a closed vote. The rows vary one of these at a time.
    QTest::addColumn<bool>("joinable");
    QTest::addColumn<int>("deadlineHours");  // 0: none
    QTest::addColumn<QVariantList>("counts");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QStringList>("winners");
    QTest::addColumn<qint64>("total");
    // Six votes with o1 alone in front, so a closed row expects o1 and an open row with the same
    // counts expects no winner.
    const QVariantList spread{"o0", 1, "o1", 3, "o2", 2};
    // The deadline is still 48 hours ahead; joinable being off is enough to close the vote.
    QTest::newRow("joinable off is closed")
        << false << 48 << spread << true << QStringList{"o1"} << qint64(6);
    QTest::newRow("no deadline is open") << true << 0 << spread << false << QStringList{} << qint64(6);
    QTest::newRow("deadline ahead is open") << true << 5 << spread << false << QStringList{} << qint64(6);
    QTest::newRow("deadline passed is closed")
        << true << -1 << spread << true << QStringList{"o1"} << qint64(6);
    // Both options with the top count of 2 win, listed in key order; 2 + 1 + 2 gives the total of
    // 5.
    QTest::newRow("tie at the top") << false << 0 << QVariantList{"o0", 2, "o1", 1, "o2", 2} << true
                                    << QStringList{"o0", "o2"} << qint64(5);
    // o0 and o1 tie at 2 until o2 with 3 is met. The winners gathered so far must then be thrown
    // away, leaving o2 alone; 2 + 2 + 3 gives 7.
    QTest::newRow("a later higher count restarts")
        << false << 0 << QVariantList{"o0", 2, "o1", 2, "o2", 3} << true << QStringList{"o2"} << qint64(7);
    // All options share the top count of 0, but a count of zero does not win, so this is not
    // reported as a tie.
    QTest::newRow("all zeros: no winners")
        << false << 0 << QVariantList{"o0", 0, "o1", 0} << true << QStringList{} << qint64(0);
    QTest::newRow("zeros beside a vote")
        << false << 0 << QVariantList{"o0", 0, "o1", 1, "o2", 0} << true << QStringList{"o1"} << qint64(1);
  }
  void tallyFromInfo() {
    QFETCH(bool, joinable);
    QFETCH(int, deadlineHours);
    QFETCH(QVariantList, counts);
    ContentInfo r;
    r.joinable = joinable;
    // Zero stands for no deadline, so the record's deadline stays unset; negative hours put it in
    // the past.
    if (deadlineHours != 0) r.matterDeadline = kNow.addSecs(deadlineHours * 3600);
    r.voteCounts = countsOf(counts);
    r.voteMine = QStringLiteral("o2");
    const std::optional<VoteTally> t = VotePanelState::tallyFromInfo(r, kNow);
    // Stops the test here when there is no tally, before the lines below dereference it.
    QVERIFY(t);
    QTEST(t->closed, "closed");
    QTEST(t->winners, "winners");
    QTEST(t->total, "total");
    QCOMPARE(t->mine, QStringLiteral("o2"));
    // Compared as optionals, so a record without a deadline must give a tally without one.
    QCOMPARE(t->deadline, r.matterDeadline);
    QCOMPARE(t->counts, *r.voteCounts);
  }
  // Without counts there is no tally at all, not one of zeros, even for a closed vote. The panel
  // depends on the difference to know that it still has to fetch.
  void tallyFromInfoWithoutCounts() {
    ContentInfo r;
    r.joinable = false;
    QVERIFY(!VotePanelState::tallyFromInfo(r, kNow));
  }

  void footer_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QStringList>("winners");
    QTest::addColumn<qint64>("deadlineMinutes");  // -1: none
    QTest::addColumn<QString>("expected");
    // The sentinel is negative because 0 is taken: the last row uses it for a deadline already
    // passed.
    const qint64 none = -1;
    QTest::newRow("nobody") << "en" << true << qint64(0) << QStringList{} << none << "Closed · no one voted";
    QTest::newRow("nobody zh") << "zh" << true << qint64(0) << QStringList{} << none << "已截止 · 没人投票";
    QTest::newRow("one") << "en" << true << qint64(3) << QStringList{"o1"} << none
                         << "Closed · “Noodles” won";
    QTest::newRow("one zh") << "zh" << true << qint64(3) << QStringList{"o1"} << none
                            << "已截止 · 「Noodles」胜出";
    QTest::newRow("tie") << "en" << true << qint64(4) << QStringList{"o2", "o0"} << none << "Closed · tie";
    QTest::newRow("tie zh") << "zh" << true << qint64(4) << QStringList{"o2", "o0"} << none
                            << "已截止 · 平票";
    // Two votes were cast, so "no one voted" would be wrong, and there is no winner to name; the
    // plain text remains.
    QTest::newRow("empty winners") << "en" << true << qint64(2) << QStringList{} << none << "Closed";
    // o9 is not among the three options, so it has no label to show and the footer falls back to
    // the plain text.
    QTest::newRow("unknown winner") << "zh" << true << qint64(2) << QStringList{"o9"} << none << "已截止";
    QTest::newRow("open, no deadline") << "en" << false << qint64(2) << QStringList{} << none << "";
    // 30 hours are 1.25 days, which are rounded up to 2.
    QTest::newRow("30 h") << "en" << false << qint64(0) << QStringList{} << qint64(30 * 60)
                          << "2 days until close";
    QTest::newRow("30 h zh") << "zh" << false << qint64(0) << QStringList{} << qint64(30 * 60)
                             << "还剩 2 天截止";
    // Less than a day ahead, so the remaining time is given in hours.
    QTest::newRow("5 h") << "en" << false << qint64(0) << QStringList{} << qint64(5 * 60)
                         << "5 hours until close";
    QTest::newRow("5 h zh") << "zh" << false << qint64(0) << QStringList{} << qint64(5 * 60)
                            << "还剩 5 小时截止";
    QTest::newRow("20 min") << "en" << false << qint64(0) << QStringList{} << qint64(20) << "Closes today";
    // The tally still says open although its deadline is past. The footer follows the tally and
    // does not declare the vote closed by itself.
    QTest::newRow("passed, still open")
        << "zh" << false << qint64(0) << QStringList{} << qint64(0) << "今天截止";
  }
  void footer() {
    QFETCH(QString, lang);
    QFETCH(bool, closed);
    QFETCH(qint64, total);
    QFETCH(QStringList, winners);
    QFETCH(qint64, deadlineMinutes);
    setLanguage(lang);
    VoteTally t;
    t.closed = closed;
    t.total = total;
    t.winners = winners;
    // A negative value leaves the deadline unset. Zero is moved 600 seconds back, ten minutes
    // before now; 20 becomes 1200 seconds ahead.
    if (deadlineMinutes >= 0)
      t.deadline = kNow.addSecs(deadlineMinutes * 60 - (deadlineMinutes == 0 ? 600 : 0));
    QTEST(VotePanelState::_footer(threeOptions(), t, kNow), "expected");
  }

  void sharePercent_data() {
    QTest::addColumn<qint64>("count");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("percent");
    QTest::newRow("1/3") << qint64(1) << qint64(3) << 33;
    QTest::newRow("2/3") << qint64(2) << qint64(3) << 67;
    // 12.5 must become 13. Rounding halves to the even neighbour would give 12 here, while it
    // would still give the expected 38 for 3/8, so this row is the one that tells the two apart.
    QTest::newRow("1/8 rounds half up") << qint64(1) << qint64(8) << 13;
    QTest::newRow("3/8") << qint64(3) << qint64(8) << 38;
    QTest::newRow("all") << qint64(4) << qint64(4) << 100;
    // A total of zero must yield 0 instead of a division by zero.
    QTest::newRow("no votes") << qint64(0) << qint64(0) << 0;
  }
  void sharePercent() {
    QFETCH(qint64, count);
    QFETCH(qint64, total);
    QTEST(VotePanelState::sharePercent(count, total), "percent");
  }

  // What is accepted as stored options: anything but a list gives none, and inside a list an
  // element without a usable key is skipped while its neighbours are kept.
  void parseOptions_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("not a list") << R"({"key":"o0"})" << QStringList{} << QStringList{};
    QTest::newRow("text") << R"("o0")" << QStringList{} << QStringList{};
    QTest::newRow("non-objects skipped")
        << R"([1, "o1", null, {"key":"o2","label":"B"}])" << QStringList{"o2"} << QStringList{"B"};
    // An option is voted for by its key, so one with an empty or missing key is dropped even if it
    // has a label.
    QTest::newRow("empty and missing keys")
        << R"([{"key":"","label":"A"}, {"label":"B"}, {"key":"o3","label":"C"}])" << QStringList{"o3"}
        << QStringList{"C"};
    // A label that is absent or null is replaced by the key, so the option can still be shown and
    // chosen.
    QTest::newRow("no label shows the key") << R"([{"key":"o0"}, {"key":"o1","label":null}])"
                                            << QStringList{"o0", "o1"} << QStringList{"o0", "o1"};
    // A number is accepted as a key and turned into text.
    QTest::newRow("numeric key") << R"([{"key":7,"label":"Seven"}])" << QStringList{"7"}
                                 << QStringList{"Seven"};
  }
  void parseOptions() {
    QFETCH(QString, json);
    const QList<VoteOpt> options = VotePanelState::_parseOptions(Json::parse(json.toStdString()));
    QStringList keys, labels;
    for (const VoteOpt& o : options) {
      keys << o.key;
      labels << o.label;
    }
    QTEST(keys, "keys");
    QTEST(labels, "labels");
  }

  // --- the vote panel ---

  void panelLoadsWhatIsMissing_data() {
    QTest::addColumn<bool>("withOptions");
    QTest::addColumn<bool>("withTally");
    QTest::addColumn<int>("contentGets");
    QTest::addColumn<int>("tallyGets");
    QTest::newRow("both given") << true << true << 0 << 0;
    QTest::newRow("no tally") << true << false << 0 << 1;
    QTest::newRow("no options") << false << true << 1 << 0;
    QTest::newRow("neither") << false << false << 1 << 1;
  }
  // The panel must fetch exactly the parts the record lacks. Both handlers are registered in every
  // row, so a needless request would be answered normally and be noticed by the counts alone.
  void panelLoadsWhatIsMissing() {
    QFETCH(bool, withOptions);
    QFETCH(bool, withTally);
    test::ServiceFixture f;
    f.fake.on("GET", "/api/v1/vote", [](const FakeRequest&) {
      return FakeResponse::ok({{"counts", {{"o0", 1}, {"o1", 2}}}, {"total", 3}, {"mine", "o1"}});
    });
    f.fake.on("GET", "/api/v1/content/r104", [](const FakeRequest&) {
      return FakeResponse::ok(
          {{"id", "r104"}, {"block_type", 24}, {"block_data", threeOptionsData().dump()}});
    });
    // The participant count is of no matter to these checks; what decides the requests is whether
    // options and counts are set below.
    ContentInfo r = matterRecord(QStringLiteral("r104"), 2, 2);
    if (withOptions) r.blockData = threeOptionsData();
    if (withTally) r.voteCounts = QMap<QString, qint64>{{QStringLiteral("o2"), 4}};
    VotePanelState panel(*f.scope);
    // Watches the row model for inconsistent signals while options and tally arrive, in whichever
    // order, and reports them as test failures.
    QAbstractItemModelTester tester(panel.rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    panel.setRecord(r);
    panel.start();
    QCOMPARE(panel.viewKey(), QStringLiteral("vote_r104"));
    // Options and tally can come from two separate requests, so both are awaited before the rows
    // are inspected.
    QTRY_VERIFY(panel.hasOptions() && panel.hasTally());
    QTRY_COMPARE(f.fake.countOf("GET", "/api/v1/vote"), withTally ? 0 : 1);
    QFETCH(int, contentGets);
    QFETCH(int, tallyGets);
    QCOMPARE(f.fake.countOf("GET", "/api/v1/content/r104"), contentGets);
    QCOMPARE(f.fake.countOf("GET", "/api/v1/vote"), tallyGets);
    if (tallyGets) {
      QCOMPARE(f.fake.requestsTo("/api/v1/vote").first().queryValue("content_id"), QStringLiteral("r104"));
      // Row 1 is o1, the caller's own vote in the answer; 2 of 3 votes are 66.7 percent, shown as
      // 67%.
      QCOMPARE(panel.rows()->index(1, 0).data(VoteRowListModel::MineRole).toBool(), true);
      QCOMPARE(panel.rows()->index(1, 0).data(VoteRowListModel::PercentRole).toString(),
               QStringLiteral("67%"));
    }
    // The content request needs the space as well, taken from the record.
    if (contentGets) QCOMPARE(f.only("/api/v1/content/r104").queryValue("team_id"), QStringLiteral("t1"));
    QCOMPARE(panel.rows()->rowCount(), 3);
    QCOMPARE(panel.rows()->index(2, 0).data(VoteRowListModel::LabelRole).toString(),
             QStringLiteral("Dumplings"));
  }

  // A vote is sent first and the tally fetched after it has been accepted. Holding the first
  // request keeps the panel busy long enough to try a second tap.
  void voteSendsThenFetches() {
    test::ServiceFixture f;
    f.fake.on("POST", "/api/v1/vote", [](const FakeRequest&) {
      return FakeResponse::held(QStringLiteral("cast"), FakeResponse::ok(Json::object()));
    });
    f.fake.on("GET", "/api/v1/vote", [](const FakeRequest&) {
      return FakeResponse::ok({{"counts", {{"o0", 1}, {"o2", 1}}}, {"total", 2}, {"mine", "o2"}});
    });
    VotePanelState panel(*f.scope);
    panel.setRecord(voteRecord());
    panel.start();
    panel.vote(QStringLiteral("o2"));
    // Set before vote returns, without waiting for the network; the guard against the second tap
    // relies on that.
    QVERIFY(panel.busy());
    panel.vote(QStringLiteral("o1"));  // a second tap while the first waits
    QTRY_COMPARE(f.fake.heldCount(QStringLiteral("cast")), 1);
    // While the vote is unanswered, no tally may be requested, as it might not include the vote
    // yet.
    QCOMPARE(f.fake.countOf("GET", "/api/v1/vote"), 0);
    f.fake.release(QStringLiteral("cast"));
    QTRY_VERIFY(!panel.busy());
    // The tap on o1 was dropped and not queued: there is one vote request, even after the panel is
    // free again.
    QCOMPARE(f.fake.countOf("POST", "/api/v1/vote"), 1);
    QCOMPARE(f.fake.countOf("GET", "/api/v1/vote"), 1);
    // The first request on this route is the vote itself, because the record brought its own tally
    // and the panel had no reason to fetch one earlier.
    QCOMPARE(QString::fromUtf8(f.fake.requestsTo("/api/v1/vote").first().body),
             QStringLiteral(R"({"content_id":"r104","option_key":"o2"})"));
    QCOMPARE(panel.tally()->mine, QStringLiteral("o2"));
    // The record came with one vote; the 2 is the total of the tally fetched afterwards.
    QCOMPARE(panel.participatedText(), QStringLiteral("2 participated"));
    QCOMPARE(panel.rows()->index(2, 0).data(VoteRowListModel::MineRole).toBool(), true);
  }

  void closedVoteIgnoresTaps() {
    test::ServiceFixture f;
    ContentInfo r = matterRecord(QStringLiteral("r601"), 2, 3);
    r.joinable = false;  // closed even before its deadline
    r.matterDeadline = kNow.addDays(2);
    r.blockData = threeOptionsData();
    r.voteCounts = QMap<QString, qint64>{{QStringLiteral("o0"), 1}, {QStringLiteral("o1"), 2}};
    VotePanelState panel(*f.scope);
    panel.setRecord(r);
    panel.start();
    QVERIFY(panel.closed());
    panel.vote(QStringLiteral("o0"));
    // A request that must not happen cannot be waited for, so the test allows a fixed time for one
    // to show up.
    QTest::qWait(50);
    QCOMPARE(f.fake.countOf("POST", "/api/v1/vote"), 0);
    QVERIFY(!panel.busy());
    // o1 leads o0 by 2 to 1; these winners are worked out from the record's counts, since nothing
    // is fetched here.
    QCOMPARE(panel.rows()->index(1, 0).data(VoteRowListModel::WinnerRole).toBool(), true);
    QCOMPARE(panel.rows()->index(0, 0).data(VoteRowListModel::WinnerRole).toBool(), false);
    QCOMPARE(panel.footerText(), QStringLiteral("Closed · “Noodles” won"));
  }

  void closedWithoutResolvableWinner() {
    test::ServiceFixture f;
    f.fake.on("GET", "/api/v1/vote", [](const FakeRequest&) {
      // Closed and the winners come from the service here. They are taken as sent and not
      // recomputed from the counts, which would have made o0 the winner.
      return FakeResponse::ok(
          {{"counts", {{"o0", 2}}}, {"total", 2}, {"closed", true}, {"winners", {"gone"}}});
    });
    VotePanelState panel(*f.scope);
    // The panel is given an id and options without a record, so it has no counts and must fetch
    // the tally.
    panel.setContentId(QStringLiteral("r9"));
    panel.setBlockData(threeOptionsData());
    panel.start();
    QTRY_VERIFY(panel.hasTally());
    // "gone" matches none of the options: the footer names nobody and, as checked below, no row is
    // marked.
    QCOMPARE(panel.footerText(), QStringLiteral("Closed"));
    for (int i = 0; i < 3; ++i)
      QVERIFY(!panel.rows()->index(i, 0).data(VoteRowListModel::WinnerRole).toBool());
  }

  // After a refused vote the panel is free again, reports the failure and keeps the old tally. It
  // does not fetch a new one, since nothing has changed.
  void failedVoteToastsAndKeepsTally() {
    test::ServiceFixture f;
    f.fake.on("POST", "/api/v1/vote", [](const FakeRequest&) {
      return FakeResponse::error(500, 500, QStringLiteral("server_error"));
    });
    VotePanelState panel(*f.scope);
    panel.setRecord(voteRecord());
    panel.start();
    setLanguage(QStringLiteral("zh"));
    panel.vote(QStringLiteral("o1"));
    QTRY_VERIFY(!panel.busy());
    QVERIFY(!toastText(*f.scope).isEmpty());
    QCOMPARE(toastProvider(*f.scope).kindName(), QStringLiteral("fail"));
    QCOMPARE(f.fake.countOf("GET", "/api/v1/vote"), 0);
    QCOMPARE(panel.tally()->total, 1);
    // The one vote for o0 from the record is still the whole tally.
    QCOMPARE(panel.rows()->index(0, 0).data(VoteRowListModel::PercentRole).toString(),
             QStringLiteral("100%"));
  }

  // Destroys the panel while a tally request and a vote are both waiting. Their answers must then
  // be ignored without touching the deleted object.
  void panelGoneBeforeTheAnswer() {
    test::ServiceFixture f;
    f.fake.on("GET", "/api/v1/vote", [](const FakeRequest&) {
      return FakeResponse::held(QStringLiteral("tally"),
                                FakeResponse::ok({{"counts", {{"o0", 1}}}, {"total", 1}}));
    });
    f.fake.on("POST", "/api/v1/vote", [](const FakeRequest&) {
      return FakeResponse::held(QStringLiteral("cast"), FakeResponse::error(500, 500, QStringLiteral("x")));
    });
    ContentInfo r = matterRecord(QStringLiteral("r104"), 2, 1);
    r.blockData = threeOptionsData();
    // Created on the heap so that it can be destroyed in the middle of the test.
    auto* panel = new VotePanelState(*f.scope);
    panel->setRecord(r);
    panel->start();
    QTRY_COMPARE(f.fake.heldCount(QStringLiteral("tally")), 1);
    panel->vote(QStringLiteral("o0"));
    // Both requests must be waiting before the delete; otherwise the panel might go before one of
    // them is sent.
    QTRY_COMPARE(f.fake.heldCount(QStringLiteral("cast")), 1);
    delete panel;
    f.fake.release(QStringLiteral("tally"));
    f.fake.release(QStringLiteral("cast"));
    QTest::qWait(100);
    // A failed vote normally raises a toast (failedVoteToastsAndKeepsTally); with its panel gone
    // it must stay silent.
    QVERIFY(toastText(*f.scope).isEmpty());
  }

  void anotherRecordStartsAfresh() {
    test::ServiceFixture f;
    f.fake.on("GET", "/api/v1/vote", [](const FakeRequest& req) {
      const Json t{{"counts", {{"o0", 5}}}, {"total", 5}};
      // The answer for rA, with a total of 5, is held, while the one for rB, with a total of 1,
      // goes out at once. The totals show whose tally is on display.
      return req.queryValue("content_id") == QLatin1String("rA")
                 ? FakeResponse::held(QStringLiteral("a"), FakeResponse::ok(t))
                 : FakeResponse::ok(Json{{"counts", {{"o1", 1}}}, {"total", 1}});
    });
    ContentInfo a = matterRecord(QStringLiteral("rA"), 2, 1);
    a.blockData = threeOptionsData();
    ContentInfo b = a;
    b.id = QStringLiteral("rB");
    VotePanelState panel(*f.scope);
    panel.setRecord(a);
    panel.start();
    QTRY_COMPARE(f.fake.heldCount(QStringLiteral("a")), 1);
    // The panel is already started, so a new record triggers its own fetch without another call to
    // start.
    panel.setRecord(b);
    QTRY_VERIFY(panel.hasTally());
    f.fake.release(QStringLiteral("a"));
    QTest::qWait(100);
    // A total of 5 here would mean that the late answer for rA had overwritten the tally of rB.
    QCOMPARE(panel.tally()->total, 1);
    QCOMPARE(panel.viewKey(), QStringLiteral("vote_rB"));
  }

  // --- the inline vote editor ---

  void inlineEditorKeysCountBlanks_data() {
    // An option's key is "o" plus its row number, with blank rows counted: for "Hotpot", blank, "
    // Dumplings " the stored keys are o0 and o2, not o1. Labels are trimmed, and blank rows are
    // not stored.
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("stored");
    QTest::newRow("o0 and o2") << QStringList{"Hotpot", "  ", " Dumplings "}
                               << R"([{"key":"o0","label":"Hotpot"},{"key":"o2","label":"Dumplings"}])";
    QTest::newRow("all blank") << QStringList{"", " ", ""} << "[]";
    QTest::newRow("two") << QStringList{"Yes", "No"}
                         << R"([{"key":"o0","label":"Yes"},{"key":"o1","label":"No"}])";
  }
  void inlineEditorKeysCountBlanks() {
    QFETCH(QStringList, texts);
    test::ServiceFixture f;
    PublishController& publish = publishProvider(*f.scope);
    // The editor writes into the draft of the publish controller, so a draft with a vote is set up
    // before the editor is built.
    publish.startCompose(true);
    publish.setJoinable(true, 2);
    VoteInlineEditorModel editor(*f.scope);
    QAbstractItemModelTester tester(&editor, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(editor.rowCount(), 2);
    while (editor.rowCount() < texts.size()) editor._add();
    for (int i = 0; i < texts.size(); ++i) editor.setText(i, texts.at(i));
    // Compared as text, which fixes the order of the options and shows that nothing else is stored
    // with them.
    QTEST(QString::fromStdString(publish.state().blockSetting.data["options"].dump()), "stored");
  }

  // The editor keeps between 2 and 8 rows. Calls beyond either limit are ignored, and so _remove
  // at two rows leaves both.
  void inlineEditorBounds() {
    test::ServiceFixture f;
    setLanguage(QStringLiteral("zh"));
    VoteInlineEditorModel editor(*f.scope);
    QAbstractItemModelTester tester(&editor, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(!editor.canRemove());
    editor._remove(0);
    QCOMPARE(editor.rowCount(), 2);
    QCOMPARE(editor.index(1).data(VoteInlineEditorModel::PlaceholderRole).toString(),
             QStringLiteral("选项 2"));
    // A copy of the stored data, to be compared after the rows are added.
    const Json before = publishProvider(*f.scope).state().blockSetting.data;
    // From 2 rows, six of these ten calls take effect and the other four are ignored at 8.
    for (int i = 0; i < 10; ++i) editor._add();
    QCOMPARE(editor.rowCount(), 8);
    QVERIFY(!editor.canAdd());
    QCOMPARE(publishProvider(*f.scope).state().blockSetting.data, before);  // adding writes nothing
    editor.setText(3, QStringLiteral("Four"));
    // Removing the first row moves "Four" from row 3 to row 2. Keys follow the row, so it is
    // stored under o2 afterwards and not under the o3 it had before.
    editor._remove(0);
    QCOMPARE(editor.rowCount(), 7);
    QCOMPARE(editor.index(2).data(VoteInlineEditorModel::TextRole).toString(), QStringLiteral("Four"));
    // Placeholders are numbered by position too: the last of the seven rows is now the seventh
    // option.
    QCOMPARE(editor.index(6).data(VoteInlineEditorModel::PlaceholderRole).toString(),
             QStringLiteral("选项 7"));
    QCOMPARE(QString::fromStdString(publishProvider(*f.scope).state().blockSetting.data["options"].dump()),
             QStringLiteral(R"([{"key":"o2","label":"Four"}])"));
  }

  void inlineEditorSeededFromDraft_data() {
    QTest::addColumn<QString>("options");
    QTest::addColumn<QStringList>("texts");
    // Labels fill the rows in list order and the stored key is not used to place them: "C" with
    // key o2 goes to row 1. An entry without a label becomes a blank row here, whereas
    // _parseOptions would show its key.
    QTest::newRow("two labels and a gap")
        << R"([{"key":"o0","label":"A"},{"key":"o2","label":"C"},{"key":"o3"}])" << QStringList{"A", "C", ""};
    // An element that is not an object still takes up a row, left blank, so "B" stays in row 1.
    QTest::newRow("non-object element") << R"([7,{"key":"o1","label":"B"}])" << QStringList{"", "B"};
    QTest::newRow("empty list") << "[]" << QStringList{"", ""};
    QTest::newRow("not a list") << R"("A")" << QStringList{"", ""};
    // Fewer than two options are filled up with blank rows to the editor's minimum of two.
    QTest::newRow("one option") << R"([{"key":"o0","label":"Only"}])" << QStringList{"Only", ""};
  }
  void inlineEditorSeededFromDraft() {
    QFETCH(QString, options);
    test::ServiceFixture f;
    PublishController& publish = publishProvider(*f.scope);
    publish.startCompose(true);
    publish.setJoinable(true, 2);
    // Must be set before the editor is built, because the editor takes over the draft's options in
    // its constructor.
    publish.setBlockField(QStringLiteral("options"), Json::parse(options.toStdString()));
    VoteInlineEditorModel editor(*f.scope);
    QTEST(editor.texts(), "texts");
  }

  // --- the matter bar ---

  void barTexts_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("countText");
    QTest::addColumn<QString>("pill");
    // With no participants the bar shows an invitation in place of a count of zero.
    QTest::newRow("nobody yet") << "en" << 0 << 0 << "Get it done together"
                                << "Lend a hand";
    QTest::newRow("progress 3") << "en" << 0 << 3 << "3 people working on it"
                                << "Lend a hand";
    QTest::newRow("progress 3 zh") << "zh" << 0 << 3 << "3 人在做"
                                   << "我也来搭把手";
    QTest::newRow("vote") << "en" << 2 << 2 << "2 people deciding"
                          << "Vote";
    // A kind that is not known falls back to the texts of kind 0.
    QTest::newRow("unknown kind") << "zh" << 9 << 1 << "1 人在做"
                                  << "我也来搭把手";
  }
  void barTexts() {
    QFETCH(QString, lang);
    QFETCH(int, kind);
    QFETCH(int, count);
    setLanguage(lang);
    test::ServiceFixture f;
    // The pill's text depends on whether the user has joined; these rows expect the wording for
    // someone who has not.
    f.fake.on("GET", "/api/v1/participate/joined", [](const FakeRequest&) {
      return FakeResponse::ok({{"joined", false}});
    });
    MatterCardBarState bar(*f.scope);
    bar.setRecord(matterRecord(QStringLiteral("r1"), kind, count));
    QVERIFY(bar.shown());
    QTEST(bar.countText(), "countText");
    QTEST(bar.pillText(), "pill");
  }

  // Covers the line with the latest entry, with and without a name in front of it, and then a
  // record that cannot be joined. For that one the bar hides and does not ask whether the user has
  // joined.
  void barLastLineAndHidden() {
    test::ServiceFixture f;
    MatterCardBarState bar(*f.scope);
    ContentInfo r = matterRecord(QStringLiteral("r1"), 1, 2);
    r.matterLastText = QStringLiteral("5.2 km in the rain");
    bar.setRecord(r);
    QCOMPARE(bar.lastText(), QStringLiteral("5.2 km in the rain"));
    r.matterLastName = QStringLiteral("Zhou Yi");
    bar.setRecord(r);
    QCOMPARE(bar.lastText(), QStringLiteral("Zhou Yi · 5.2 km in the rain"));
    r.joinable = false;
    r.id = QStringLiteral("r2");
    bar.setRecord(r);
    QVERIFY(!bar.shown());
    // A joinable record after it: once its check has arrived, one for r2 would have too.
    ContentInfo next = matterRecord(QStringLiteral("r3"), 1, 2);
    bar.setRecord(next);
    const auto asked = [&] {
      QStringList ids;
      for (const FakeRequest& q : f.fake.requestsTo(QStringLiteral("/api/v1/participate/joined")))
        ids << q.query.queryItemValue(QStringLiteral("content_id"));
      // Sorted so that the comparison does not depend on the order in which the requests arrive.
      ids.sort();
      return ids;
    };
    QTRY_VERIFY(asked().contains(QStringLiteral("r3")));
    // r1 was set twice, the second time with a name added, yet appears once: an update of the same
    // record does not repeat the question.
    QCOMPARE(asked(), (QStringList{QStringLiteral("r1"), QStringLiteral("r3")}));  // never r2
  }

  void joinRaisesCountAndSwitchesVerb() {
    test::ServiceFixture f;
    f.fake.on("GET", "/api/v1/participate/joined", [](const FakeRequest&) {
      return FakeResponse::ok({{"joined", false}});
    });
    f.fake.on("POST", "/api/v1/participate", [](const FakeRequest&) {
      // Held so that the second tap falls into the time when the first is still under way.
      return FakeResponse::held(QStringLiteral("join"), FakeResponse::ok(Json::object()));
    });
    MatterCardBarState bar(*f.scope);
    bar.setRecord(matterRecord(QStringLiteral("r105"), 0, 3));
    // The question whether the user has joined is sent before the tap, so its request does not mix
    // with the joining itself.
    QTRY_COMPARE(f.fake.countOf("GET", "/api/v1/participate/joined"), 1);
    bar.tapPill();
    bar.tapPill();  // ignored while busy
    QTRY_COMPARE(f.fake.heldCount(QStringLiteral("join")), 1);
    QVERIFY(bar.busy());
    f.fake.release(QStringLiteral("join"));
    QTRY_VERIFY(!bar.busy());
    QCOMPARE(f.fake.countOf("POST", "/api/v1/participate"), 1);
    // The bar adds one to the record's 3 by itself after the service has accepted; no new record
    // has been loaded.
    QCOMPARE(bar.countText(), QStringLiteral("4 people working on it"));
    QCOMPARE(bar.pillText(), QStringLiteral("Log progress"));
    QCOMPARE(toastText(*f.scope), QStringLiteral("Joined — let's do it together"));
    const Json body = Json::parse(f.only("/api/v1/participate").body.toStdString());
    QCOMPARE(QString::fromStdString(body["content_id"].get<std::string>()), QStringLiteral("r105"));
    QCOMPARE(QString::fromStdString(body["team_id"].get<std::string>()), QStringLiteral("t1"));
    // A feed reload of the same record keeps the local count.
    ContentInfo reloaded = matterRecord(QStringLiteral("r105"), 0, 3);
    reloaded.content = QStringLiteral("Run 5 km every morning!");
    // The reloaded record has other text but still the old count of 3. Taking it over would make
    // the user's own joining disappear from the count.
    bar.setRecord(reloaded);
    QCOMPARE(bar.count(), 4);
  }

  // Both the question and the joining fail. The first failure is treated as not joined, and the
  // second leaves count and state as they were and raises a toast.
  void failedJoinKeepsTheBar() {
    test::ServiceFixture f;
    f.fake.on("GET", "/api/v1/participate/joined",
              [](const FakeRequest&) { return FakeResponse::error(500, 500, QStringLiteral("x")); });
    f.fake.on("POST", "/api/v1/participate", [](const FakeRequest&) {
      return FakeResponse::error(400, 40001, QStringLiteral("matter_already_ended"));
    });
    MatterCardBarState bar(*f.scope);
    bar.setRecord(matterRecord(QStringLiteral("r105"), 0, 3));
    QTRY_COMPARE(f.fake.countOf("GET", "/api/v1/participate/joined"), 1);
    QCOMPARE(bar.pillText(), QStringLiteral("Lend a hand"));  // a failed query offers joining
    bar.tapPill();
    QTRY_VERIFY(!toastText(*f.scope).isEmpty());
    QVERIFY(!bar.busy());
    QCOMPARE(toastProvider(*f.scope).kindName(), QStringLiteral("fail"));
    QCOMPARE(bar.count(), 3);
    QVERIFY(!bar.joined());
  }

  void lateJoinedAnswerForThePreviousRecordIsDropped() {
    test::ServiceFixture f;
    f.fake.on("GET", "/api/v1/participate/joined", [](const FakeRequest& r) {
      const bool first = r.queryValue("content_id") == QLatin1String("rA");
      return first ? FakeResponse::held(QStringLiteral("a"), FakeResponse::ok({{"joined", true}}))
                   : FakeResponse::ok({{"joined", false}});
    });
    MatterCardBarState bar(*f.scope);
    bar.setRecord(matterRecord(QStringLiteral("rA"), 0, 2));
    QTRY_COMPARE(f.fake.heldCount(QStringLiteral("a")), 1);
    bar.setRecord(matterRecord(QStringLiteral("rB"), 0, 2));
    QTRY_COMPARE(f.fake.countOf("GET", "/api/v1/participate/joined"), 2);
    // Gives the answer for rB time to land first, so that the one for rA is really the last to
    // arrive.
    QTest::qWait(30);
    f.fake.release(QStringLiteral("a"));
    QTest::qWait(100);
    // The held answer said joined, so a true here would have come from rA, the record shown
    // before.
    QVERIFY(!bar.joined());
    QCOMPARE(bar.pillText(), QStringLiteral("Lend a hand"));
  }

  void voteKindOpensTheSheet_data() {
    QTest::addColumn<bool>("joined");
    QTest::addColumn<QString>("pill");
    QTest::newRow("not joined") << false << "Vote";
    QTest::newRow("joined") << true << "Change vote";
  }
  // For a vote the pill asks for the matter to be opened and does not join by itself. Joining
  // changes the pill's text but not what a tap does.
  void voteKindOpensTheSheet() {
    QFETCH(bool, joined);
    test::ServiceFixture f;
    f.fake.on("GET", "/api/v1/participate/joined", [joined](const FakeRequest&) {
      return FakeResponse::ok({{"joined", joined}});
    });
    MatterCardBarState bar(*f.scope);
    QSignalSpy opened(&bar, &MatterCardBarState::openMatterRequested);
    bar.setRecord(matterRecord(QStringLiteral("r104"), 2, 2));
    QTRY_COMPARE(bar.joined(), joined);
    QTEST(bar.pillText(), "pill");
    bar.tapPill();
    // Counted right after the tap, so the signal has to be emitted during tapPill and not after an
    // answer.
    QCOMPARE(opened.count(), 1);
    QTest::qWait(30);
    // Checked after a short wait, so that a joining request sent by mistake would have arrived.
    QCOMPARE(f.fake.countOf("POST", "/api/v1/participate"), 0);
    QCOMPARE(bar.matterMap().value(QStringLiteral("id")).toString(), QStringLiteral("r104"));
  }

  // For someone who has joined a matter of another kind than a vote, the pill opens a draft linked
  // to the matter and sends no joining request.
  void recordProgressOpensALinkedDraft() {
    test::ServiceFixture f;
    f.fake.on("GET", "/api/v1/participate/joined", [](const FakeRequest&) {
      return FakeResponse::ok({{"joined", true}});
    });
    PublishController& publish = publishProvider(*f.scope);
    publish.startCompose(false);
    // Makes the existing draft a matter of its own, so the check below can show that the linked
    // draft no longer is one.
    publish.setJoinable(true, 1);
    MatterCardBarState bar(*f.scope);
    ContentInfo r = matterRecord(QStringLiteral("r105"), 1, 2);
    // The record has no text, so the linked draft must take its title from the record's title.
    r.content.clear();
    r.title = QStringLiteral("Morning runs");
    bar.setRecord(r);
    QTRY_VERIFY(bar.joined());
    bar.tapPill();
    QVERIFY(composingProvider(*f.scope).composing());
    const PublishState& draft = publish.state();
    QCOMPARE(draft.matterId, QStringLiteral("r105"));
    QCOMPARE(draft.matterTitle, QStringLiteral("Morning runs"));
    QVERIFY(!draft.joinable);
    QCOMPARE(draft.targetSetting.value, 1);  // the space
    QCOMPARE(f.fake.countOf("POST", "/api/v1/participate"), 0);
  }

  // --- the launch chips ---

  void launchChipsThroughThePublishController() {
    // The chips keep their choice in the publish draft, so the test checks both after each step:
    // which chip is marked, and what choosing it did to the goal, the card and the deadline.
    test::ServiceFixture f;
    PublishController& publish = publishProvider(*f.scope);
    publish.startCompose(true);
    // A goal and a vote do not go together; it is set here so that its removal by the vote chip
    // can be observed.
    publish.setGoal(true, kNow, kNow.addDays(7));
    QVERIFY(publish.state().okrSetting.isUse);
    MatterLaunchModel chips(*f.scope);
    QAbstractItemModelTester tester(&chips, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Four kinds of matter and a last chip for starting none.
    QCOMPARE(chips.rowCount(), 5);
    // Collects the labels of all marked chips, so comparing with a list of one label also shows
    // that no second chip is marked.
    auto chosen = [&chips] {
      QStringList out;
      for (int i = 0; i < chips.rowCount(); ++i)
        if (chips.index(i).data(MatterLaunchModel::ChosenRole).toBool())
          out << chips.index(i).data(MatterLaunchModel::LabelRole).toString();
      return out;
    };
    QCOMPARE(chosen(), QStringList{QStringLiteral("Don't start")});
    chips.choose(2);
    QCOMPARE(chosen(), QStringList{QStringLiteral("Decide together")});
    QVERIFY(!publish.state().okrSetting.isUse);       // the goal is removed
    QVERIFY(!toastText(*f.scope).isEmpty());          // and says so
    QCOMPARE(publish.state().blockSetting.type, 24);  // the vote card is attached
    // The test did not set a deadline; choosing the vote filled one in.
    QVERIFY(publish.state().matterDeadline.has_value());
    chips.choose(0);
    QCOMPARE(chosen(), QStringList{QStringLiteral("Get it done together")});
    QCOMPARE(publish.state().blockSetting.type, 0);  // and detached again
    // A value of -1 stands for starting nothing and marks the last chip, whose row is 4.
    chips.choose(-1);
    QCOMPARE(chosen(), QStringList{QStringLiteral("Don't start")});
    QVERIFY(!publish.state().joinable);
    setLanguage(QStringLiteral("zh"));
    // The same model object gives the new language; it does not have to be rebuilt after the
    // switch.
    QCOMPARE(chips.index(3).data(MatterLaunchModel::LabelRole).toString(), QStringLiteral("一起专注"));
    QCOMPARE(chips.index(4).data(MatterLaunchModel::LabelRole).toString(), QStringLiteral("不发起"));
  }
};

// Unlike the two list tests, this one runs with the full application object that QTEST_MAIN sets
// up, not a core application.
QTEST_MAIN(TestMatters)
#include "tst_matters.moc"
