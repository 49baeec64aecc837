// The space model, member groups, the detail answer and the disabled-card setting.
#include "features/team/cards_disabled.h"
#include "features/team/team.h"
#include "features/team/team_api.h"
#include "features/team/user_group.h"

#include <QtTest>

using namespace quarn;

// QtTest's data columns pass their values through Qt's meta-type system, so both types must be
// known to it.
Q_DECLARE_METATYPE(Json)
Q_DECLARE_METATYPE(QSet<int>)

namespace {

// JSON written with single quotes (moc cannot read raw string literals).
Json js(const char* text) {
  // Every single quote is replaced, so a JSON text written this way cannot contain an apostrophe.
  return Json::parse(QByteArray(text).replace('\'', '"').toStdString());
}

// Stands in the `expected` column like an ordinary value, so rows that must fail and rows that
// must read share one comparison.
const QString kError = QStringLiteral("<error>");

// Reads a whole team and returns one field of it, or kError when the read throws. A field name
// that is not in the table yields an empty std::function, and calling that throws, so a mistyped
// row cannot pass unnoticed.
QVariant teamField(const Json& json, const QString& field) {
  Team t;
  try {
    t = Team::fromJson(json);
  } catch (const JsonReadError&) {
    return kError;
  }
  static const QHash<QString, std::function<QVariant(const Team&)>> fields{
      {"id", [](auto& t) { return t.id; }},
      {"name", [](auto& t) { return t.name; }},
      {"avatar", [](auto& t) { return t.avatar.fileName; }},
      {"size", [](auto& t) { return t.size; }},
      {"teamType", [](auto& t) { return t.teamType; }},
      {"showRealName", [](auto& t) { return t.showRealName; }},
      {"createdTime",
       [](auto& t) { return t.createdTime ? t.createdTime->toString(Qt::ISODate) : "<none>"; }},
      {"topicEnabled", [](auto& t) { return t.topicEnabled; }},
      {"goalEnabled", [](auto& t) { return t.goalEnabled; }},
      {"cardsDisabled", [](auto& t) { return t.cardsDisabled; }},
      {"aiFootprintEnabled", [](auto& t) { return t.aiFootprintEnabled; }},
      {"postAdminOnly", [](auto& t) { return t.postAdminOnly; }},
      {"adminIds", [](auto& t) { return t.adminIds.join(','); }},
      {"visibility", [](auto& t) { return t.visibility; }},
  };
  return fields.value(field)(t);
}

}  // namespace

class TestTeamModels : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void teamRules_data() {
    QTest::addColumn<Json>("json");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("expected");
    // A plain text given as `expected` becomes a QString inside the QVariant, which matches what
    // teamField() returns for text fields.
    auto row = [](const char* name, const char* json, const char* field, QVariant expected) {
      QTest::newRow(name) << js(json) << QString::fromLatin1(field) << expected;
    };
    // Some fields are strict: a wrong type in `id`, `size` or `show_real_name` fails the whole
    // team. For `size` even 2.0 is refused, while a null name simply reads as empty.
    row("id as number", "{'id':7}", "id", kError);
    row("null name", "{'name':null}", "name", "");
    row("size 2.0", "{'size':2.0}", "size", kError);
    row("size as text", "{'size':'2'}", "size", kError);
    row("team type", "{'team_type':3}", "teamType", 3);
    row("show real name as number", "{'show_real_name':1}", "showRealName", kError);
    row("avatar read", "{'avatar':{'file_name':'t.png'}}", "avatar", "t.png");
    // A malformed avatar, unlike a malformed size, leaves its field empty and the team readable.
    row("avatar as text", "{'avatar':'t.png'}", "avatar", "");
    // 08:00 at +08:00 is midnight in UTC, the form in which the time is kept.
    row("created with offset", "{'created_time':'2026-01-01T08:00:00+08:00'}", "createdTime",
        "2026-01-01T00:00:00Z");
    row("created as number", "{'created_time':5}", "createdTime", "<none>");
    // The switches differ in their default. `topic_enabled` needs a real true to turn on, so the
    // text "true" leaves it off; `goal_enabled` is on unless it is a real false, so both an absent
    // value and 0 leave it on.
    row("topic true", "{'topic_enabled':true}", "topicEnabled", true);
    row("topic as text", "{'topic_enabled':'true'}", "topicEnabled", false);
    row("goal absent", "{}", "goalEnabled", true);
    row("goal zero", "{'goal_enabled':0}", "goalEnabled", true);
    row("goal false", "{'goal_enabled':false}", "goalEnabled", false);
    row("footprint one", "{'ai_footprint_enabled':1}", "aiFootprintEnabled", false);
    row("admin only", "{'post_admin_only':true}", "postAdminOnly", true);
    // The list and the text form must end up as the same string, since later parsing starts from
    // that string.
    row("cards as list", "{'cards_disabled':[12,13]}", "cardsDisabled", "[12,13]");
    row("cards as text", "{'cards_disabled':'[12,13]'}", "cardsDisabled", "[12,13]");
    row("cards null", "{'cards_disabled':null}", "cardsDisabled", "");
    // Each entry is turned into text, even a boolean.
    row("admin ids", "{'admin_ids':[7,'8',true]}", "adminIds", "7,8,true");
    row("admin ids not a list", "{'admin_ids':'7'}", "adminIds", "");
    // Unlike `size`, this field accepts 1.0 as 1, and a wrong type falls back to 0 without an
    // error.
    row("visibility 1.0", "{'visibility':1.0}", "visibility", 1);
    row("visibility as text", "{'visibility':'1'}", "visibility", 0);
  }
  void teamRules() {
    QFETCH(Json, json);
    QFETCH(QString, field);
    QFETCH(QVariant, expected);
    QCOMPARE(teamField(json, field), expected);
  }

  // The keys are compared as a list, which fixes their order as well as their names.
  // `topic_enabled` and `visibility` were set in the input but must not be written out.
  void teamToJson() {
    const Team t =
        Team::fromJson(js("{'id':'t1','name':'Crew','size':3,'topic_enabled':true,'visibility':1,"
                          "'created_time':'2026-01-01T00:00:00Z'}"));
    const Json out = t.toJson();
    QStringList keys;
    for (auto it = out.begin(); it != out.end(); ++it) keys << QString::fromStdString(it.key());
    QCOMPARE(keys, (QStringList{"id", "name", "avatar", "city", "size", "permissions", "disabled",
                                "identify_status", "team_type", "show_real_name", "created_time"}));
    // The time is written with milliseconds even though the input had none.
    QCOMPARE(out["created_time"], Json("2026-01-01T00:00:00.000Z"));
  }

  // Runs both steps together, reading the team and then parsing its text, so the two forms the
  // service may send lead to the same codes.
  void cardsDisabledBothForms() {
    const QSet<int> expected{12, 13};
    QCOMPARE(quarn::parseCardsDisabled(Team::fromJson(js("{'cards_disabled':[12,13]}")).cardsDisabled),
             expected);
    QCOMPARE(quarn::parseCardsDisabled(Team::fromJson(js("{'cards_disabled':'[12,13]'}")).cardsDisabled),
             expected);
  }

  // A list holds either codes, taken as they are, or positions, which are mapped to codes. In
  // these rows a position becomes itself plus 9: 1 gives 10, 3 gives 12 and 16 gives 25. Input
  // that is not a list of numbers gives an empty set, not an error.
  void parseCardsDisabled_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSet<int>>("codes");
    QTest::newRow("empty") << "" << QSet<int>{};
    QTest::newRow("blank") << "   " << QSet<int>{};
    QTest::newRow("positions") << "[1, 2]" << QSet<int>{10, 11};
    QTest::newRow("codes") << "[0, 24]" << QSet<int>{0, 24};
    QTest::newRow("codes with spaces around") << "  [25]  " << QSet<int>{25};
    // 99 is dropped, but it does not turn the list into codes: 1 is still read as a position.
    QTest::newRow("positions, one out of range") << "[1, 99]" << QSet<int>{10};
    // The whole list is read one way, so 16 becomes 25 here because it stands beside the position
    // 3.
    QTest::newRow("last position") << "[16, 3]" << QSet<int>{25, 12};
    // 10.7 becomes 10; rounding would make both entries 11 and leave one code.
    QTest::newRow("fractions truncated") << "[10.7, 11.2]" << QSet<int>{10, 11};
    QTest::newRow("texts ignored beside numbers") << "[\"x\", 12]" << QSet<int>{12};
    // Digits inside texts do not count as numbers.
    QTest::newRow("texts only") << "[\"12\", \"13\"]" << QSet<int>{};
    QTest::newRow("object") << "{\"a\": 1}" << QSet<int>{};
    QTest::newRow("not JSON") << "12, 13" << QSet<int>{};
    QTest::newRow("negative position dropped") << "[-1, 2]" << QSet<int>{11};
  }
  void parseCardsDisabled() {
    QFETCH(QString, text);
    QFETCH(QSet<int>, codes);
    QCOMPARE(quarn::parseCardsDisabled(text), codes);
  }

  // A group accepts a numeric id and missing fields, whereas a numeric id fails a team; only a
  // value that is not an object throws.
  void userGroups() {
    QCOMPARE(UserGroup::fromJson(js("{'id':5,'name':'Design','color':'#fff'}")), (UserGroup{"5", "Design"}));
    QCOMPARE(UserGroup::fromJson(js("{}")), (UserGroup{"", ""}));
    QVERIFY_THROWS_EXCEPTION(JsonReadError, UserGroup::fromJson(js("[1]")));
  }

  // When `admin_info` is present its user ids replace the team's own admin_ids, so "9" gives way
  // to "7", and the entry that is not an object is skipped. Without it the team keeps its own
  // admins.
  void teamDetail_data() {
    QTest::addColumn<Json>("answer");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("adminIds");
    QTest::newRow("team and admin info")
        << js("{'team':{'id':'t','name':'Crew','admin_ids':['9']},'admin_info':[{'user_id':7},'bare']}")
        << "Crew"
        << "7";
    QTest::newRow("bare object keeps its admins")
        << js("{'id':'t','name':'Solo','admin_ids':['9']}") << "Solo"
        << "9";
    // `team` is not an object here, so the outer object is read as the team.
    QTest::newRow("team not an object") << js("{'team':5,'name':'Outer'}") << "Outer"
                                        << "";
    QTest::newRow("admin without id") << js("{'team':{'name':'X'},'admin_info':[{}]}") << "X"
                                      << "";
  }
  void teamDetail() {
    QFETCH(Json, answer);
    QFETCH(QString, name);
    QFETCH(QString, adminIds);
    const Team t = TeamApi::parseTeamDetail(answer);
    QCOMPARE(t.name, name);
    QCOMPARE(t.adminIds.join(','), adminIds);
  }

  // Anyone may post by default; with postAdminOnly set, only ids listed in adminIds may.
  void canPost() {
    Team t;
    QVERIFY(t.canPost("1"));
    t.postAdminOnly = true;
    t.adminIds = {"7"};
    QVERIFY(t.canPost("7"));
    QVERIFY(!t.canPost("1"));
  }
};

// Runs on a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestTeamModels)
#include "tst_team_models.moc"
