// Every reader of service answers against truncated, mistyped, deeply nested and huge inputs:
// each either reads or fails with JsonReadError, and nothing else escapes.
#include "blocks/block_texts.h"
#include "features/editor/data/content_api.h"
#include "features/editor/data/focus_api.h"
#include "features/editor/domain/content_info.h"
#include "features/editor/domain/focus_present.h"
#include "features/editor/domain/record_comment.h"
#include "features/editor/domain/space_matter.h"
#include "features/editor/domain/vote_tally.h"
#include "features/team/cards_disabled.h"
#include "features/team/team.h"
#include "features/team/team_api.h"
#include "features/team/user_group.h"

#include "robustness_sample.h"

#include <QtTest>

#include <functional>

using namespace quarn;
using quarn::test::sample;

namespace {

using Reader = std::function<void(const Json&)>;

// A fixed time handed to the presence readers, so their results don't shift with the day the tests
// run.
const QDateTime kNow(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);

// Pairs a label for failure messages with a call to one reader. Results are thrown away because
// only what escapes the call matters here. A reader missing from this table is skipped by each
// test that goes through survives().
QList<std::pair<const char*, Reader>> readers() {
  return {
      {"ContentInfo", [](const Json& j) { ContentInfo::fromJson(j); }},
      {"Comment", [](const Json& j) { Comment::fromJson(j); }},
      {"VoteTally", [](const Json& j) { VoteTally::fromJson(j); }},
      {"SpaceMatter", [](const Json& j) { SpaceMatter::fromJson(j); }},
      {"FocusPresent", [](const Json& j) { FocusPresent::fromJson(j, kNow); }},
      {"Team", [](const Json& j) { Team::fromJson(j); }},
      {"UserGroup", [](const Json& j) { UserGroup::fromJson(j); }},
      {"feed list", [](const Json& j) { ContentApi::parseContentList(j); }},
      {"today list", [](const Json& j) { ContentApi::parseContentListStrict(j); }},
      {"comment page", [](const Json& j) { ContentApi::parseCommentPage(j); }},
      {"activity", [](const Json& j) { ContentApi::parseActivity(j); }},
      {"matters", [](const Json& j) { FocusApi::parseSpaceMatters(j); }},
      {"presence", [](const Json& j) { FocusApi::parsePresent(j, kNow); }},
      {"participants", [](const Json& j) { FocusApi::parseParticipants(j); }},
      {"space detail", [](const Json& j) { TeamApi::parseTeamDetail(j); }},
      {"spaces", [](const Json& j) { TeamApi::parseTeams(j); }},
      {"groups", [](const Json& j) { TeamApi::parseUserGroups(j); }},
      {"group members", [](const Json& j) { TeamApi::parseGroupMemberIds(j); }},
      {"card summary",
       [](const Json& j) {
         // One input goes through the listed codes in turn. A JsonReadError at one code leaves the
         // loop, so the codes after it are not tried for that input.
         for (int code : {10, 12, 14, 15, 16, 17, 18, 20, 22, 23, 24}) blockSummary(code, j);
       }},
  };
}

// Runs every reader over `input`; any escape other than JsonReadError fails the test.
bool survives(const Json& input, QString* failure) {
  // JsonReadError is caught first so that a refusal never reaches the broader handlers, which
  // count as failures. The first failing reader ends the run, and its label goes into `failure`;
  // on success `failure` is left untouched.
  for (const auto& [name, read] : readers()) {
    try {
      read(input);
    } catch (const JsonReadError&) {
    } catch (const std::exception& e) {
      *failure = QStringLiteral("%1: %2").arg(QLatin1String(name), QString::fromUtf8(e.what()));
      return false;
    } catch (...) {
      *failure = QLatin1String(name);
      return false;
    }
  }
  return true;
}

// Puts the same record under several list keys and, as a plain object, under "team", so one input
// can take the list readers past their outer lookup and down to the record itself.
Json wrapped(const Json& record) {
  return Json{{"contents", Json::array({record})},
              {"content_infos", Json::array({record})},
              {"comments", Json::array({record})},
              {"matters", Json::array({record})},
              {"present", Json::array({record})},
              {"participants", Json::array({record})},
              {"team", record}};
}

// A value nested `depth` levels deep, built without recursion.
Json nested(int depth, bool objects) {
  // The innermost value is the number 1 and each pass adds one container around it: nested(2,
  // true) gives {"a":{"a":1}}, and depth 0 gives just 1.
  Json inner = 1;
  for (int i = 0; i < depth; ++i) {
    Json outer = objects ? Json::object() : Json::array();
    if (objects)
      outer["a"] = std::move(inner);
    else
      outer.push_back(std::move(inner));
    // Moving hands the finished levels over whole; a copy here would duplicate the entire chain on
    // each pass.
    inner = std::move(outer);
  }
  return inner;
}

}  // namespace

// Each slot builds its own input and shares no state with the others, so they can run alone or in
// any order.
class TestReaderRobustness : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // Shows that the unchanged sample really yields data. Without this, readers that refuse
  // everything would still satisfy survives().
  void sampleReads() {
    QString failure;
    QVERIFY2(survives(sample(), &failure), qPrintable(failure));
    QCOMPARE(ContentInfo::fromJson(sample()).blockData["items"].size(), 1u);
    QCOMPARE(ContentApi::parseContentList(wrapped(sample())).size(), 1);
  }

  void everyKeyMistyped() {
    const Json base = sample();
    // 2.0 is a whole number in floating form, while 1e300 lies far outside any built-in integer
    // type. Empty and filled strings, arrays and objects are separate entries because a reader may
    // branch on emptiness.
    const Json kinds[] = {Json(),         Json(0),
                          Json(2.0),      Json(-1.5),
                          Json(1e300),    Json(""),
                          Json("x"),      Json(true),
                          Json::array(),  Json::array({1, "a"}),
                          Json::object(), Json{{"k", Json::array()}}};
    QString failure;
    for (auto it = base.begin(); it != base.end(); ++it) {
      for (const Json& kind : kinds) {
        // A fresh copy per kind keeps exactly one key wrong at a time, and leaves `base` unchanged
        // while `it` walks over it.
        Json mutated = base;
        mutated[it.key()] = kind;
        QVERIFY2(survives(mutated, &failure), qPrintable(QString::fromStdString(it.key()) + " → " + failure));
        QVERIFY2(survives(wrapped(mutated), &failure),
                 qPrintable(QString::fromStdString(it.key()) + " → " + failure));
      }
    }
  }

  void wholeAnswersOfEveryKind() {
    QString failure;
    for (const Json& answer : {Json(), Json(0), Json("text"), Json(true), Json::array(), Json::object(),
                               Json::array({Json(), 1, "x", Json::array()}), Json{{"contents", "x"}}})
      QVERIFY2(survives(answer, &failure), qPrintable(failure));
  }

  void truncatedTexts() {
    // The answer as text, cut at every length: whatever still parses must read or fail cleanly.
    const std::string text = wrapped(sample()).dump();
    QString failure;
    // Cuts fall at lengths 0, 7, 14 and so on.
    for (std::size_t cut = 0; cut < text.size(); cut += 7) {
      // With exceptions off, a syntax error comes back as a discarded value instead of being
      // thrown out of the test.
      const Json parsed = Json::parse(text.substr(0, cut), nullptr, /*allow_exceptions=*/false);
      if (parsed.is_discarded()) continue;
      QVERIFY2(survives(parsed, &failure), qPrintable(failure));
    }
    // Truncated card data arrives as text inside a record and reads as an empty map.
    const std::string card = sample()["block_data"].get<std::string>();
    // Only the inner text is cut, at each byte from length 0 up; the record around it stays well
    // formed. The call is made directly, so even a JsonReadError would fail here.
    for (std::size_t cut = 0; cut < card.size(); ++cut) {
      Json record = sample();
      record["block_data"] = card.substr(0, cut);
      QVERIFY(ContentInfo::fromJson(record).blockData.is_object());
    }
  }

  void deeplyNestedText() {
    // Card data and the disabled cards arrive as JSON text; a too-deep text is refused while it is
    // decoded and reads as nothing.
    Json record = sample();
    // The brackets balance, so the syntax is valid and depth alone is the reason to refuse.
    record["block_data"] = std::string(300000, '[') + std::string(300000, ']');
    QVERIFY(ContentInfo::fromJson(record).blockData.empty());
    record["block_data"] = std::string(150000, '{');  // deep and unbalanced
    QVERIFY(ContentInfo::fromJson(record).blockData.empty());
    std::string objects;
    // Builds {"a":{"a":...1}} with 100000 levels, taking the same depth check through objects
    // instead of arrays.
    for (int i = 0; i < 100000; ++i) objects += "{\"a\":";
    objects += "1" + std::string(100000, '}');
    record["block_data"] = objects;
    QVERIFY(ContentInfo::fromJson(record).blockData.empty());
    QVERIFY(parseCardsDisabled(QString::fromStdString(std::string(200000, '[') + std::string(200000, ']')))
                .isEmpty());
    // Nesting within the limit still reads, as text and as a value.
    record["block_data"] = "{\"deep\":" + nested(127, true).dump() + "}";
    // The outer object plus 127 nested ones makes 128 levels of text. The value below has 101
    // levels and is handed over already parsed.
    QVERIFY(ContentInfo::fromJson(record).blockData.contains("deep"));
    record["block_data"] = Json{{"deep", nested(100, true)}};
    QVERIFY(ContentInfo::fromJson(record).blockData.contains("deep"));
  }

  void hugeInputs() {
    Json list = Json::array();
    // The list is passed bare, without the "contents" wrapper used in sampleReads, and each id is
    // distinct.
    for (int i = 0; i < 100000; ++i) list.push_back({{"id", std::to_string(i)}, {"content", "x"}});
    QCOMPARE(ContentApi::parseContentList(list).size(), 100000);
    Json record = sample();
    record["content"] = std::string(8 << 20, 'a');
    record["block_data"] = Json{{"place", std::string(1 << 20, 'b')}};
    QString failure;
    QVERIFY2(survives(record, &failure), qPrintable(failure));
    // The text is plain ASCII, so 8 << 20 bytes become the same number of QString units, 8388608,
    // and equal sizes prove nothing was cut off.
    QCOMPARE(ContentInfo::fromJson(record).content.size(), 8 << 20);
    // For code 16 the summary has the full length of "place", 1048576 characters, so it is not
    // shortened.
    QCOMPARE(blockSummary(16, record["block_data"]).size(), 1 << 20);
  }
};

QTEST_GUILESS_MAIN(TestReaderRobustness)
#include "tst_reader_robustness.moc"
