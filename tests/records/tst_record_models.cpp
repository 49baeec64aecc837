// The record model and the small values of the record services: reading rules and fallbacks.
#include "features/editor/domain/content_info.h"
#include "features/editor/domain/file_type.h"
#include "features/editor/domain/focus_present.h"
#include "features/editor/domain/record_comment.h"
#include "features/editor/domain/space_matter.h"
#include "features/editor/domain/vote_tally.h"
#include "l10n/app_localizations.h"

#include "json_text.h"

#include <QtTest>

using namespace quarn;
using quarn::test::js;
using quarn::test::keysOf;

// Checks how record values are read from JSON and written back: which wrong types throw
// JsonReadError, which quietly turn into a fallback, and which keys stand in for others. Most
// rules for ContentInfo sit in one data table, where contentField reads a record and turns one
// named field into a QVariant to compare with the row. The other tests call fromJson and toJson on
// the smaller value types directly. Language is global state, so init sets English again before
// each run. The metatype declaration lets Json be a column of a QtTest table.
Q_DECLARE_METATYPE(Json)

namespace {

// Marker texts that share the QVariant result with real values. A row must not use either text as
// field content, or a failed read or an absent value would look like a match.
const QString kError = QStringLiteral("<error>");
const QString kNone = QStringLiteral("<none>");

// The suffix makes the time spec part of the comparison, so a date held as local time cannot pass
// for the same clock reading in UTC. Nine o'clock UTC prints as "2026-12-16T09:00:00.000Z utc"; a
// zoneless time prints without the Z and with " local".
QVariant dateValue(const std::optional<QDateTime>& d) {
  if (!d) return kNone;
  return d->toString(Qt::ISODateWithMs) + (d->timeSpec() == Qt::UTC ? " utc" : " local");
}

// One field of a record read from `json`, in a comparable form; kError when the read failed.
QVariant contentField(const Json& json, const QString& field) {
  // Declared outside the try block so that the accessor below can use it. Just the read is
  // guarded, and just JsonReadError becomes kError; another exception type leaves the function and
  // fails the test.
  ContentInfo c;
  try {
    c = ContentInfo::fromJson(json);
  } catch (const JsonReadError&) {
    return kError;
  }
  // Built once, on the first successful read, and shared by the later rows. Accessors return
  // QVariant so that text, int, bool and the marker texts fit one expected column; files are
  // reduced to their number and covers to their file name.
  static const QHash<QString, std::function<QVariant(const ContentInfo&)>> fields{
      {"id", [](auto& c) { return c.id; }},
      {"title", [](auto& c) { return c.title; }},
      {"content", [](auto& c) { return c.content; }},
      {"cover", [](auto& c) { return c.cover.fileName; }},
      {"files", [](auto& c) { return int(c.files.size()); }},
      {"fileType", [](auto& c) { return c.fileType; }},
      {"recordType", [](auto& c) { return c.recordType; }},
      {"permissions", [](auto& c) { return c.permissions; }},
      {"commentCount", [](auto& c) { return c.commentCount; }},
      {"okrFrom", [](auto& c) { return dateValue(c.okrFrom); }},
      {"isDeleted", [](auto& c) { return c.isDeleted; }},
      {"createdTime", [](auto& c) { return dateValue(c.createdTime); }},
      {"blockType", [](auto& c) { return c.blockType; }},
      {"blockData", [](auto& c) { return QString::fromStdString(c.blockData.dump()); }},
      {"joinable", [](auto& c) { return c.joinable; }},
      {"matterKind", [](auto& c) { return c.matterKind; }},
      {"matterDeadline", [](auto& c) { return dateValue(c.matterDeadline); }},
      {"participateCount", [](auto& c) { return c.participateCount; }},
      {"matterLastName", [](auto& c) { return c.matterLastName; }},
      {"viewerLiked", [](auto& c) { return c.viewerLiked; }},
      {"voteCounts",
       [](auto& c) -> QVariant {
         // Keeps an absent tally apart from an empty one: absent gives kNone, while an empty map
         // would join to an empty text.
         if (!c.voteCounts) return kNone;
         QStringList parts;
         for (auto it = c.voteCounts->begin(); it != c.voteCounts->end(); ++it)
           parts << it.key() + "=" + QString::number(it.value());
         // The expected "a=2,b=0,c=1" depends on the container walking its keys in sorted order.
         return parts.join(',');
       }},
      {"voteMine", [](auto& c) { return c.voteMine; }},
      {"userName", [](auto& c) { return c.userName; }},
      {"userNickname", [](auto& c) { return c.userNickname; }},
      {"userAvatar", [](auto& c) { return c.userAvatar.fileName; }},
  };
  // The name must be a key of the table. An unknown name yields an empty std::function, and
  // calling that throws std::bad_function_call, so add the accessor before the row that uses it.
  return fields.value(field)(c);
}

}  // namespace

class TestRecordModels : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // QtTest calls this before each test function and each data row. displayName and visibilityNames
  // leave Chinese set; without the reset, the next displayName row would get Chinese text where it
  // expects English.
  void init() { setGlobalL10n(lookupAppLocalizations(QStringLiteral("en"))); }

  void contentDefaults() {
    const ContentInfo c = ContentInfo::fromJson(Json::object());
    // An empty object is a valid record, with no required key. It must equal a default-constructed
    // value, so defaults in the reader and in the struct have to change together.
    QCOMPARE(c, ContentInfo{});
    // Checked apart from the comparison above, which would also pass if both sides held a null
    // Json. Block data has to be an empty object even when nothing was read.
    QVERIFY(c.blockData.is_object() && c.blockData.empty());
    QVERIFY(!c.voteCounts && !c.createdTime && !c.matterDeadline);
    QVERIFY(c.cover.isEmpty());
  }

  void contentRules_data() {
    QTest::addColumn<Json>("json");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("expected");
    // Takes the expected value as QVariant, so a literal such as "a.png" is stored as QString and
    // 2 as int, the types the accessors give back.
    auto row = [](const char* name, const char* json, const char* field, QVariant expected) {
      QTest::newRow(name) << js(json) << QString::fromLatin1(field) << expected;
    };
    // text
    row("null text", "{'id':null}", "id", "");
    // Plain text fields are strict: a number is not converted and fails the whole read. Null, in
    // the row above, is accepted as empty text.
    row("number as id", "{'id':5}", "id", kError);
    row("list as title", "{'title':[]}", "title", kError);
    // integer
    row("integer kept", "{'record_type':2}", "recordType", 2);
    row("integer null", "{'permissions':null}", "permissions", 0);
    // The integer rule looks at how the JSON number is written, not just at its value: 2 is
    // accepted and 2.0 is refused, although both are whole.
    row("integer written 2.0", "{'record_type':2.0}", "recordType", kError);
    row("integer as text", "{'comment_count':'3'}", "commentCount", kError);
    row("integer as bool", "{'permissions':true}", "permissions", kError);
    // number
    row("number truncated", "{'file_type':2.9}", "fileType", 2);
    // Truncation goes towards zero, so -3.7 becomes -3; rounding down would give -4.
    row("number negative", "{'block_type':-3.7}", "blockType", -3);
    // Fields under the number rule fall back to 0 on a wrong type, whereas comment_count above
    // throws for the same kind of text.
    row("number as text", "{'file_type':'2'}", "fileType", 0);
    row("number as bool", "{'participate_count':true}", "participateCount", 0);
    // 1e300 does not fit an int, and converting it directly is undefined in C++, so the value has
    // to be limited before the conversion.
    row("number huge", "{'matter_kind':1e300}", "matterKind", std::numeric_limits<int>::max());
    // text form
    row("text form of number", "{'matter_last_name':5}", "matterLastName", "5");
    // These two fields take the text form of any scalar shown here: 5 gives "5" and true gives
    // "true", where id and title would throw.
    row("text form of bool", "{'vote_mine':true}", "voteMine", "true");
    row("text form of text", "{'vote_mine':'a'}", "voteMine", "a");
    // exact true and boolean
    row("joinable true", "{'joinable':true}", "joinable", true);
    // Joinable is true for the JSON literal true alone. 1 and 'true' read as false without an
    // error.
    row("joinable one", "{'joinable':1}", "joinable", false);
    row("joinable text", "{'joinable':'true'}", "joinable", false);
    row("liked text", "{'viewer_liked':'yes'}", "viewerLiked", false);
    row("deleted kept", "{'is_deleted':true}", "isDeleted", true);
    // Unlike joinable, is_deleted refuses a value that is not a boolean, so a malformed deletion
    // flag is never taken as "not deleted".
    row("deleted as text", "{'is_deleted':'true'}", "isDeleted", kError);
    row("deleted as number", "{'is_deleted':1}", "isDeleted", kError);
    // dates
    row("offset arrives as UTC", "{'created_time':'2026-12-16T17:00:00+08:00'}", "createdTime",
        "2026-12-16T09:00:00.000Z utc");
    row("Z with millis", "{'created_time':'2026-12-16T09:00:00.250Z'}", "createdTime",
        "2026-12-16T09:00:00.250Z utc");
    // Text without a zone is held as local time. It is printed as held, so the expected text does
    // not depend on the zone of the machine.
    row("zoneless is local", "{'okr_from':'2026-03-01T08:30:00'}", "okrFrom",
        "2026-03-01T08:30:00.000 local");
    // A date that cannot be parsed costs just that field; the rest of the record is still read.
    row("unparsable date", "{'created_time':'soon'}", "createdTime", kNone);
    row("empty date", "{'created_time':''}", "createdTime", kNone);
    // Epoch milliseconds are not a date here, although BlockValue::date accepts them for card
    // data.
    row("date as number", "{'created_time':1700000000000}", "createdTime", kNone);
    // A deadline whose year is before 2001 counts as no deadline. The last second of 2000 is
    // dropped and the first second of 2001 is kept, which fixes the boundary exactly.
    row("deadline year 1", "{'matter_deadline':'0001-01-01T00:00:00Z'}", "matterDeadline", kNone);
    row("deadline 2000", "{'matter_deadline':'2000-12-31T23:59:59Z'}", "matterDeadline", kNone);
    row("deadline 2001 kept", "{'matter_deadline':'2001-01-01T00:00:00Z'}", "matterDeadline",
        "2001-01-01T00:00:00.000Z utc");
    // The year is judged in UTC, whatever offset the text carries.
    row("deadline before 2001 in UTC", "{'matter_deadline':'2001-01-01T05:00:00+08:00'}", "matterDeadline",
        kNone);
    // 20:00 at -05:00 is 01:00 UTC on 1 January 2001, so it is kept although its text says 2000.
    // The row before is the reverse: 05:00 at +08:00 is 21:00 UTC on 31 December 2000 and is
    // dropped.
    row("deadline in 2001 in UTC", "{'matter_deadline':'2000-12-31T20:00:00-05:00'}", "matterDeadline",
        "2001-01-01T01:00:00.000Z utc");
    // files
    row("cover read", "{'cover':{'file_name':'a.png'}}", "cover", "a.png");
    row("cover as text", "{'cover':'a.png'}", "cover", kError);
    // An error inside the nested file is passed on and fails the record; the cover is not silently
    // left empty.
    row("cover with a wrong member", "{'cover':{'file_size':'9'}}", "cover", kError);
    row("files read", "{'files':[{'file_name':'a'},{'file_name':'b'}]}", "files", 2);
    row("files as object", "{'files':{'file_name':'a'}}", "files", kError);
    // One entry that is not an object fails the whole list, so a record never arrives with some of
    // its files missing.
    row("files with a number", "{'files':[{'file_name':'a'},3]}", "files", kError);
    // block data
    row("block object", "{'block_data':{'place':'x'}}", "blockData", "{\"place\":\"x\"}");
    // Block data may come as an object or as text that contains one. Both forms end as the same
    // object.
    row("block object text", "{'block_data':'{\\'place\\':\\'x\\'}'}", "blockData", "{\"place\":\"x\"}");
    // Text that parses to something other than an object, blank text and broken JSON all give an
    // empty object, not an error.
    row("block list text", "{'block_data':'[1,2]'}", "blockData", "{}");
    row("block blank text", "{'block_data':'   '}", "blockData", "{}");
    row("block not JSON", "{'block_data':'{oops'}", "blockData", "{}");
    row("block number", "{'block_data':7}", "blockData", "{}");
    row("block list", "{'block_data':[{'a':1}]}", "blockData", "{}");
    // vote counts
    row("vote counts", "{'vote_counts':{'a':2,'b':'x','c':1.9}}", "voteCounts", "a=2,b=0,c=1");
    // A value that is not a map leaves the tally absent. Inside a map, a wrong entry becomes 0
    // instead, as 'b':'x' does in the row above.
    row("vote counts list", "{'vote_counts':[1,2]}", "voteCounts", kNone);
    row("vote counts text", "{'vote_counts':'{}'}", "voteCounts", kNone);
    // fallbacks between keys
    row("name fallback", "{'name':'Ann'}", "userName", "Ann");
    // Null counts as missing, so the second key is tried.
    row("null name falls back", "{'user_name':null,'name':'Ann'}", "userName", "Ann");
    row("both names null", "{'user_name':null,'name':null}", "userName", "");
    row("first name wins", "{'user_name':'Bo','name':'Ann'}", "userName", "Bo");
    // Empty text counts as present and stops the search; just null or a missing key leads to the
    // fallback.
    row("empty first name wins", "{'user_name':'','name':'Ann'}", "userName", "");
    // The fallback value passes through the same strict text rule as the first key.
    row("fallback still typed", "{'name':5}", "userName", kError);
    row("nickname fallback", "{'nick_name':'annie'}", "userNickname", "annie");
    row("avatar fallback", "{'avatar':{'file_name':'me.jpg'}}", "userAvatar", "me.jpg");
    row("avatar first wins", "{'user_avatar':{'file_name':'u'},'avatar':{'file_name':'a'}}", "userAvatar",
        "u");
  }
  void contentRules() {
    QFETCH(Json, json);
    QFETCH(QString, field);
    QFETCH(QVariant, expected);
    QCOMPARE(contentField(json, field), expected);
  }

  void contentNotAnObject() {
    // The outermost value has to be an object. Fallbacks apply to fields, never to the record as a
    // whole.
    QVERIFY_THROWS_EXCEPTION(JsonReadError, ContentInfo::fromJson(Json::array()));
    QVERIFY_THROWS_EXCEPTION(JsonReadError, ContentInfo::fromJson(Json("x")));
  }

  void contentToJson() {
    Json in =
        js("{'id':'r1','user_id':'u','team_id':'t','title':'T','content':'C','cover':{'file_name':'c'},"
           "'files':[{'file_name':'f'}],'file_type':2,'record_type':2,'permissions':1,'appreciate_count':3,"
           "'comment_count':4,'okr_from':'2026-01-01T00:00:00Z','okr_to':'2026-01-31T10:00:00',"
           "'is_deleted':false,'created_time':'2026-01-02T08:00:00+08:00','block_type':14,"
           "'block_data':{'value':5},'joinable':true,'matter_kind':1,'vote_mine':'a','user_name':'Ann'}");
    const Json out = ContentInfo::fromJson(in).toJson();
    // Pins the order of the keys as well as the set. Block, joinable, matter, vote and user name
    // values are in the input on purpose, to show that they are not written.
    QCOMPARE(keysOf(out),
             (QStringList{"id", "user_id", "team_id", "title", "content", "cover", "files", "file_type",
                          "record_type", "permissions", "appreciate_count", "comment_count", "okr_from",
                          "okr_to", "is_deleted", "created_time", "updated_time"}));
    QCOMPARE(out["okr_from"], Json("2026-01-01T00:00:00.000Z"));
    QCOMPARE(out["okr_to"], Json("2026-01-31T10:00:00.000"));  // as held: local, no zone
    QCOMPARE(out["created_time"], Json("2026-01-02T00:00:00.000Z"));
    // The input has no updated_time, yet the key is written, with null for the absent date.
    QVERIFY(out["updated_time"].is_null());
    QCOMPARE(out["files"][0]["file_name"], Json("f"));
    // Written and read back, the card, matter, vote and author fields are gone; the rest stays.
    const ContentInfo back = ContentInfo::fromJson(out);
    QCOMPARE(back.blockType, 0);
    QVERIFY(!back.joinable);
    QCOMPARE(back.userName, QString());
    QCOMPARE(back.commentCount, 4);
    // The local form survives the round trip because it is written without a zone and a zoneless
    // text is read as local again.
    QCOMPARE(back.okrTo, ContentInfo::fromJson(in).okrTo);
  }

  void displayName_data() {
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");
    QTest::newRow("nickname") << "annie"
                              << "Ann"
                              << "annie"
                              << "annie";
    QTest::newRow("name") << ""
                          << "Ann"
                          << "Ann"
                          << "Ann";
    // With both names empty the text comes from the current language, so the two expected columns
    // differ in this row alone.
    QTest::newRow("neither") << ""
                             << ""
                             << "User"
                             << "用户";
  }
  void displayName() {
    QFETCH(QString, nickname);
    QFETCH(QString, name);
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    ContentInfo c;
    c.userNickname = nickname;
    c.userName = name;
    QCOMPARE(c.displayName(), english);
    // The same record is asked again after the switch, so the fallback word must be looked up at
    // each call and not kept in the record.
    setGlobalL10n(lookupAppLocalizations(QStringLiteral("zh")));
    QCOMPARE(c.displayName(), chinese);
  }

  void comments() {
    // The text is looked for under 'content' first and then under 'comment'; null in the first
    // passes on to the second.
    QCOMPARE(Comment::fromJson(js("{'content':null,'comment':'hi'}")).comment, QStringLiteral("hi"));
    QCOMPARE(Comment::fromJson(js("{'content':'a','comment':'b'}")).comment, QStringLiteral("a"));
    // Another mix of rules: reply_count truncates a fraction, which comment_count of a record
    // refuses, but throws for text, which file_type reads as 0.
    QCOMPARE(Comment::fromJson(js("{'reply_count':2.7}")).replyCount, 2);
    QVERIFY_THROWS_EXCEPTION(JsonReadError, Comment::fromJson(js("{'reply_count':'2'}")));
    QVERIFY_THROWS_EXCEPTION(JsonReadError, Comment::fromJson(js("{'user_id':7}")));
    QVERIFY_THROWS_EXCEPTION(JsonReadError, Comment::fromJson(js("{'files':[1]}")));

    const Comment c = Comment::fromJson(
        js("{'id':'c1','content_id':'r1','user_id':'u1','content':'hey','reply_user_id':'u2',"
           "'reply_comment_id':'c0','user_name':'Ann','user_avatar':{'file_name':'a'},'root_comment_id':'c0',"
           "'reply_count':1,'files':[],'created_time':'2026-05-01T12:00:00+02:00'}"));
    QCOMPARE(c.createdTime->timeSpec(), Qt::UTC);
    const Json out = c.toJson();
    // Text read from 'content' is written under 'comment', and the author's name and avatar are
    // left out. Reading still works because 'comment' is the fallback key.
    QCOMPARE(keysOf(out),
             (QStringList{"id", "content_id", "user_id", "comment", "reply_user_id", "reply_comment_id",
                          "root_comment_id", "reply_count", "files", "created_time"}));
    QCOMPARE(out["comment"], Json("hey"));
    QCOMPARE(out["created_time"], Json("2026-05-01T10:00:00.000Z"));
    QVERIFY(Comment{}.toJson()["created_time"].is_null());
  }

  void voteTally() {
    // A tally that is not a map reads as the default value and does not throw, in contrast to
    // ContentInfo.
    for (const Json& notAMap : {Json(), Json::array(), Json("x"), Json(3)}) {
      const VoteTally t = VoteTally::fromJson(notAMap);
      QCOMPARE(t, VoteTally{});
    }
    // Numbers are truncated or taken whole (1.9 to 1, 3.0 to 3), while mine and the winners take
    // the text form, so 1 becomes "1" and 2 becomes "2".
    const VoteTally t = VoteTally::fromJson(
        js("{'counts':{'a':2,'b':1.9},'total':3.0,'mine':1,'closed':true,'deadline':'2026-02-01T00:00:00Z',"
           "'winners':['a',2]}"));
    QCOMPARE(t.counts.value("a"), 2);
    QCOMPARE(t.counts.value("b"), 1);
    QCOMPARE(t.total, 3);
    QCOMPARE(t.mine, QStringLiteral("1"));
    QVERIFY(t.closed);
    QCOMPARE(t.deadline->toUTC(), QDateTime(QDate(2026, 2, 1), QTime(0, 0), Qt::UTC));
    QCOMPARE(t.winners, (QStringList{"a", "2"}));

    // Text as a count throws here, although the vote_counts of a record turn it into 0.
    QVERIFY_THROWS_EXCEPTION(JsonReadError, VoteTally::fromJson(js("{'counts':{'a':'2'}}")));
    QVERIFY_THROWS_EXCEPTION(JsonReadError, VoteTally::fromJson(js("{'total':'3'}")));
    // Wrong types in these four members give empty, false or absent, so such a tally can still be
    // used.
    const VoteTally loose = VoteTally::fromJson(js("{'counts':[1],'closed':1,'deadline':5,'winners':'a'}"));
    QVERIFY(loose.counts.isEmpty() && !loose.closed && !loose.deadline && loose.winners.isEmpty());
  }

  void spaceMatter() {
    const SpaceMatter m =
        SpaceMatter::fromJson(js("{'matter_id':42,'team_id':7,'user_id':'u','title':'Run',"
                                 "'kind':1.0,'user_name':'Ann','participate_count':3,"
                                 "'created_time':'2026-03-01T10:00:00+01:00'}"));
    // Ids sent as numbers are turned into text, where the id of a record would throw.
    QCOMPARE(m.id, QStringLiteral("42"));
    QCOMPARE(m.teamId, QStringLiteral("7"));
    QCOMPARE(m.kind, 1);
    QCOMPARE(m.participateCount, 3);
    QCOMPARE(*m.createdTime, QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
    QVERIFY(!SpaceMatter::fromJson(js("{'created_time':'later'}")).createdTime);
    // Kind accepts 1.0 but not the text '1'; a list as participate_count throws as well.
    QVERIFY_THROWS_EXCEPTION(JsonReadError, SpaceMatter::fromJson(js("{'kind':'1'}")));
    QVERIFY_THROWS_EXCEPTION(JsonReadError, SpaceMatter::fromJson(js("{'participate_count':[]}")));
  }

  void focusPresent() {
    // The current time is passed in, so the fallback for a missing end can be compared exactly.
    const QDateTime now(QDate(2026, 6, 1), QTime(8, 0), Qt::UTC);
    const FocusPresent p =
        FocusPresent::fromJson(js("{'user_id':5,'name':'Ann','until':'2026-06-01T09:30:00Z'}"), now);
    QCOMPARE(p.userId, QStringLiteral("5"));
    // The end is held as local time even when the text carries a Z; the next line checks that the
    // instant is unchanged.
    QCOMPARE(p.until.timeSpec(), Qt::LocalTime);
    QCOMPARE(p.until.toUTC(), QDateTime(QDate(2026, 6, 1), QTime(9, 30), Qt::UTC));
    // Unreadable, missing and null ends all become the given time, so until holds a date in each
    // of these cases.
    for (const char* until : {"{'until':'tomorrow'}", "{}", "{'until':null}"})
      QCOMPARE(FocusPresent::fromJson(js(until), now).until, now.toLocalTime());
  }

  void fileTypeCodes() {
    QCOMPARE(filetype::code(FileType::NO_FILE), 1);
    QCOMPARE(filetype::code(FileType::AUDIO), 4);
    QCOMPARE(filetype::fromCode(2), FileType::PICTURE);
    QCOMPARE(filetype::fromCode(3), FileType::VIDEO);
    // Codes outside the known ones, below as well as above, fall back to NO_FILE, whose own code
    // is 1 and not 0.
    QCOMPARE(filetype::fromCode(0), FileType::NO_FILE);
    QCOMPARE(filetype::fromCode(9), FileType::NO_FILE);
  }

  void visibilityNames() {
    QCOMPARE(visibilityName(0), QStringLiteral("Visible to everyone"));
    QCOMPARE(visibilityName(1), QStringLiteral("Space members only"));
    // The name is looked up in the language set at the time of the call; init puts English back
    // for the next test.
    setGlobalL10n(lookupAppLocalizations(QStringLiteral("zh")));
    QCOMPARE(visibilityName(2), QStringLiteral("仅自己"));
  }
};

// The guiless main starts a core application, enough for tests of plain values.
QTEST_GUILESS_MAIN(TestRecordModels)
#include "tst_record_models.moc"
