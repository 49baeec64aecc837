// The daily footprint merge: clamping, de-duplication, ordering and the merged block data.
#include "core/bridge/ai_footprint_daily.h"

#include <QtTest>

using namespace quarn;
using Json = nlohmann::ordered_json;

// Lets QVariant carry a Json, which addColumn and QFETCH need.
Q_DECLARE_METATYPE(Json)

namespace {

// Extra keys follow start and title in the order given, and that order shows in dumped text.
Json session(const std::string& start, const std::string& title, Json extra = Json::object()) {
  Json s{{"start", start}, {"title", title}};
  for (auto& [k, v] : extra.items()) s[k] = v;
  return s;
}

Json texts(int n, const std::string& prefix) {
  Json out = Json::array();
  for (int i = 0; i < n; ++i) out.push_back(prefix + std::to_string(i));
  return out;
}

QString compact(const Json& j) {
  return QString::fromStdString(j.dump());
}

}  // namespace

// Drives the clamping step directly and then through the block merge. QtTest calls each _data
// function first and runs its test once per row, so a new case is normally just a new row.
class TstFootprintDaily : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void clamp_data() {
    QTest::addColumn<Json>("sessions");
    QTest::addColumn<Json>("clamped");
    QTest::addColumn<Json>("trimmed");

    Json many = Json::array();
    Json latest = Json::array();
    // Starts rise strictly: i = 0 gives 01:10, i = 3 gives 01:13, i = 4 gives 02:10 and i = 50
    // gives 13:12. Session 0 is therefore the oldest and the one that must go.
    for (int i = 0; i < 51; ++i) {
      const std::string start =
          QStringLiteral("2026-12-16T%1:00:00Z").arg(i / 4 + 1, 2, 10, QChar(u'0')).toStdString();
      Json s = session(start.substr(0, 14) + std::to_string(10 + i % 4) + start.substr(16),
                       "s" + std::to_string(i));
      many.push_back(s);
      if (i > 0) latest.push_back(s);
    }
    QTest::newRow("51 sessions keep the 50 latest") << many << latest << Json{{"sessions", 1}};

    // The expected lists are the heads of the originals: c0 to c19 and f0 to f29 stay, and five of
    // each are counted as trimmed.
    const Json big =
        session("2026-12-16T01:00:00Z", "big", {{"commits", texts(25, "c")}, {"files", texts(35, "f")}});
    Json bigClamped = big;
    bigClamped["commits"] = texts(20, "c");
    bigClamped["files"] = texts(30, "f");
    QTest::newRow("25 commits and 35 files")
        << Json::array({big}) << Json::array({bigClamped}) << Json{{"commits", 5}, {"files", 5}};

    // An unknown key such as x passes through. Dropping a malformed or empty list is not reported,
    // so trimmed stays an empty object.
    QTest::newRow("non-list commits and empty files are removed; items become text")
        << Json::array({session("a", "t", {{"commits", "one"}, {"files", Json::array()}, {"x", 1}}),
                        session("b", "u", {{"commits", Json::array({1, true, "ok"})}})})
        << Json::array({session("a", "t", {{"x", 1}}),
                        session("b", "u", {{"commits", Json::array({"1", "true", "ok"})}})})
        << Json::object();

    const std::string long301(301, 'w');
    QTest::newRow("titles and projects cut to 300; a numeric title stays")
        << Json::array({session("1", long301, {{"project", long301}}), Json{{"start", "2"}, {"title", 42}}})
        << Json::array({session("1", std::string(300, 'w'), {{"project", std::string(300, 'w')}}),
                        Json{{"start", "2"}, {"title", 42}}})
        << Json::object();

    // Start and title together identify a session. The first one wins whole, so activeMin 1 stays,
    // and the loss is counted under the same key as sessions over the limit.
    QTest::newRow("duplicates are dropped and counted")
        << Json::array({session("2026-12-16T01:00:00Z", "same", {{"activeMin", 1}}),
                        session("2026-12-16T01:00:00Z", "same", {{"activeMin", 2}})})
        << Json::array({session("2026-12-16T01:00:00Z", "same", {{"activeMin", 1}})})
        << Json{{"sessions", 1}};

    // 09:00 at +08:00 is 01:00 UTC. The survivor keeps its start text as written.
    QTest::newRow("one instant in two zones is one session")
        << Json::array(
               {session("2026-12-16T09:00:00+08:00", "same"), session("2026-12-16T01:00:00.000Z", "same")})
        << Json::array({session("2026-12-16T09:00:00+08:00", "same")}) << Json{{"sessions", 1}};

    // 09:30 at +08:00 is 01:30 UTC, before 02:00 UTC, although its text sorts after it. A session
    // without a start goes first.
    QTest::newRow("sorted by instant, not by text")
        << Json::array({session("2026-12-16T02:00:00Z", "later"),
                        session("2026-12-16T09:30:00+08:00", "earlier"), Json{{"title", "no start"}}})
        << Json::array({Json{{"title", "no start"}}, session("2026-12-16T09:30:00+08:00", "earlier"),
                        session("2026-12-16T02:00:00Z", "later")})
        << Json::object();
  }

  void clamp() {
    QFETCH(Json, sessions);
    const AiFootprintClamped out = AiFootprintDaily::clampSessionsReporting(sessions);
    QTEST(out.sessions, "clamped");
    QTEST(out.trimmed, "trimmed");
  }

  void titleCutKeepsSurrogatePairs() {
    // The text has 302 UTF-16 units and the emoji fills units 300 and 301. A plain cut at 300
    // would leave half a pair, so the whole emoji goes and 299 units remain.
    const QString emoji = QString(299, u'a') + QString::fromUtf8("\xF0\x9F\x98\x80") + u'b';
    const Json s = AiFootprintDaily::_clampSession(Json{{"title", emoji.toStdString()}});
    QCOMPARE(QString::fromStdString(s["title"].get<std::string>()), QString(299, u'a'));
  }

  void mergedBlockData_data() {
    QTest::addColumn<Json>("stored");
    QTest::addColumn<Json>("incoming");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<Json>("expected");

    // Holds 22 commits, over the limit of 20, to show that stored sessions are clamped during a
    // merge too.
    const Json kept = session("2026-12-16T01:00:00Z", "kept", {{"commits", texts(22, "c")}});
    Json keptClamped = kept;
    keptClamped["commits"] = texts(20, "c");
    const Json stored{{"source", "claude_code"},
                      {"sessions", Json::array({kept})},
                      {"totals", {{"sessions", 1}, {"minutes", 5}, {"projects", 1}}},
                      {"extra", "x"}};
    // Brings a rival for the stored session, an earlier session that must sort first, and a bare 5
    // that is dropped because it is no session object.
    const Json incoming{{"source", "mcp"},
                        {"sessions", Json::array({session("2026-12-16T01:00:00Z", "kept", {{"activeMin", 9}}),
                                                  session("2026-12-16T00:30:00Z", "new"), 5})}};
    QTest::newRow("append: the stored session wins and is clamped again; totals stay")
        << stored << incoming << false
        << Json{{"source", "mcp"},
                {"sessions", Json::array({session("2026-12-16T00:30:00Z", "new"), keptClamped})},
                {"totals", stored["totals"]},
                {"extra", "x"}};
    // With the stored session gone, its incoming rival survives with activeMin 9 and no commits.
    // Totals and unknown keys still come from the stored block.
    QTest::newRow("replace drops the stored sessions only")
        << stored << incoming << true
        << Json{{"source", "mcp"},
                {"sessions", Json::array({session("2026-12-16T00:30:00Z", "new"),
                                          session("2026-12-16T01:00:00Z", "kept", {{"activeMin", 9}})})},
                {"totals", stored["totals"]},
                {"extra", "x"}};
    QTest::newRow("a null source keeps the stored one")
        << stored << Json{{"source", nullptr}, {"sessions", Json::array()}} << true
        << Json{{"source", "claude_code"},
                {"sessions", Json::array()},
                {"totals", stored["totals"]},
                {"extra", "x"}};
  }

  void mergedBlockData() {
    QFETCH(Json, stored);
    QFETCH(Json, incoming);
    QFETCH(bool, replace);
    QFETCH(Json, expected);
    // Comparing dumped text also checks key order: a replaced source or session list keeps its
    // place in the stored block.
    QCOMPARE(compact(AiFootprintDaily::_mergedBlockData(stored, incoming, replace)), compact(expected));
  }
};

QTEST_GUILESS_MAIN(TstFootprintDaily)
#include "tst_footprint_daily.moc"
