/*
 * Holds the members and spaces in memory for the whole run and builds records from them. The
 * member list is constant, while the spaces sit in one map that callers get by mutable reference,
 * so a change made through it is seen by every later caller. Spaces name their members by id only,
 * and nothing here checks those ids against the member list. A new record takes its author's names
 * from that list and its time from the current clock, and goes back to the caller without being
 * stored here.
 */
#include "standin_spaces.h"

#include <QDateTime>

#include "standin.h"

namespace quarn::standin {

using quarn::test::Json;

namespace {

// The fields are plain pointers to string literals, so copies of a member stay valid for the whole
// run. An empty nickname means none is set, and it is passed on as an empty text.
const QList<StandinMember> kMembers = {
    {kMyUserId, kMyName, "linq"}, {"1002", "Chen Mo", "Momo"}, {"1003", "Ava Hart", ""},
    {"1004", "Zhou Yi", "Yi"},    {"1005", "Sam Reed", ""},    {"1006", "王小雨", "小雨"},
    {"1007", "陈思远", ""},
};

}  // namespace

QMap<QString, StandinSpace>& standinSpaces() {
  // Built on the first call and kept until the process ends. Only this construction is guarded by
  // the language; later reads and changes through the reference take no lock.
  static QMap<QString, StandinSpace> data = [] {
    QMap<QString, StandinSpace> d;
    // Values follow the field order of StandinSpace: team, members, groups, groupMembers, admins.
    // "size" is written by hand and has to be kept equal to the member list, 7 here, and each key
    // of groupMembers repeats an "id" from the groups; g1 with 3 and g2 with 4 members cover all
    // 7.
    d.insert("t1",
             StandinSpace{Json{{"id", "t1"},
                               {"name", "Quarn Crew"},
                               {"city", "Hangzhou"},
                               {"size", 7},
                               {"team_type", 1},
                               {"created_time", "2026-01-04T02:00:00Z"},
                               {"topic_enabled", true},
                               {"goal_enabled", true},
                               {"cards_disabled", "[]"},
                               {"ai_footprint_enabled", true},
                               {"post_admin_only", false},
                               {"visibility", 1}},
                          {kMyUserId, "1002", "1003", "1004", "1005", "1006", "1007"},
                          Json::array({{{"id", "g1"}, {"name", "Design"}, {"color", "#7b61ff"}},
                                       {{"id", "g2"}, {"name", "Backend"}, {"color", "#1c9c8b"}}}),
                          {{"g1", {kMyUserId, "1003", "1006"}}, {"g2", {"1002", "1004", "1005", "1007"}}},
                          {kMyUserId}});
    // "cards_disabled" is a real JSON array here but a text holding an array in the other spaces,
    // so readers have to accept both. "goal_enabled" is left out, and the user is a member but not
    // an admin while "post_admin_only" is true.
    d.insert("t2", StandinSpace{Json{{"id", "t2"},
                                     {"name", "Reading Club"},
                                     {"size", 3},
                                     {"created_time", "2026-02-11T09:30:00Z"},
                                     {"topic_enabled", false},
                                     {"cards_disabled", Json::array({13, 20})},
                                     {"post_admin_only", true},
                                     {"visibility", 0}},
                                {kMyUserId, "1002", "1003"},
                                Json::array(),
                                {},
                                {"1002"}});
    // The only group holds just 1004, so the user belongs to the space but to no group, and that
    // group has no "color".
    d.insert("t3", StandinSpace{Json{{"id", "t3"},
                                     {"name", "Night Runners"},
                                     {"size", 2},
                                     {"created_time", "2026-03-20T12:00:00Z"},
                                     {"topic_enabled", true},
                                     {"goal_enabled", false},
                                     {"cards_disabled", "[8, 9]"},  // positions: book and quote
                                     {"visibility", 0}},
                                {kMyUserId, "1004"},
                                Json::array({{{"id", "g3"}, {"name", "Morning"}}}),
                                {{"g3", {"1004"}}},
                                {"1004"}});
    // A second space with AI footprints, named in Chinese, so the footprint target menu
    // shows names in both scripts.
    d.insert("t4", StandinSpace{Json{{"id", "t4"},
                                     {"name", "产品周会"},
                                     {"size", 2},
                                     {"created_time", "2026-05-06T01:00:00Z"},
                                     {"topic_enabled", true},
                                     {"goal_enabled", true},
                                     {"cards_disabled", "[]"},
                                     {"ai_footprint_enabled", true},
                                     {"visibility", 1}},
                                {kMyUserId, "1002"},
                                Json::array(),
                                {},
                                {kMyUserId}});
    return d;
  }();
  return data;
}

const QList<StandinMember>& standinMembers() {
  return kMembers;
}

StandinMember standinMember(const QString& userId) {
  for (const StandinMember& m : kMembers)
    if (QString::fromLatin1(m.id) == userId) return m;
  // Empty texts rather than null pointers, because standinRecord puts these fields straight into
  // JSON strings.
  return {"", "", ""};
}

QString standinHoursAgo(double hours) {
  // Fractions of an hour count, cut to whole seconds: 2.5 hours becomes -9000 seconds. A negative
  // argument would give a time in the future.
  return QDateTime::currentDateTimeUtc().addSecs(qint64(-hours * 3600)).toString(Qt::ISODateWithMs);
}

// The block data is stored as text, not as a nested object, so a reader has to parse it a second
// time; the default empty object becomes "{}". The id is taken as given, with no check for
// duplicates.
quarn::test::Json standinRecord(const char* id, const char* user, const char* team, const QString& content,
                                double hours, int blockType, const quarn::test::Json& blockData) {
  // An unknown user still gets a record: "user_id" keeps the id while both names stay empty.
  const StandinMember author = standinMember(QString::fromLatin1(user));
  // Taken once, so the created and updated times are identical.
  const std::string when = standinHoursAgo(hours).toStdString();
  return quarn::test::Json{{"id", id},
                           {"user_id", user},
                           {"team_id", team},
                           {"title", ""},
                           {"content", content.toStdString()},
                           {"files", quarn::test::Json::array()},
                           {"file_type", 1},
                           {"record_type", 1},
                           {"permissions", 1},
                           {"appreciate_count", 0},
                           {"comment_count", 0},
                           {"is_deleted", false},
                           {"created_time", when},
                           {"updated_time", when},
                           {"block_type", blockType},
                           {"block_data", blockData.dump()},
                           {"user_name", author.name},
                           {"user_nickname", author.nickname}};
}

}  // namespace quarn::standin
