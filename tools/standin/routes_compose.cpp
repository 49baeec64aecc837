// Data for composing against the stand-in: a space named and written in Chinese, the signed-in
// user's goals in "t1" with records before, inside and after their periods, and one own record
// whose visibility change is refused.
#include "standin.h"
#include "standin_spaces.h"

#include <QDateTime>
#include <QSet>

namespace quarn::standin {

using quarn::test::Json;

namespace {

// The local midnight `days` ago (negative: ahead), as UTC text.
std::string dayStart(int days) {
  const QDateTime local(QDate::currentDate().addDays(-days), QTime(0, 0));
  return local.toUTC().toString(Qt::ISODate).toStdString();
}

Json composeRecord(const char* id, const char* user, const char* team, const char* content, double days) {
  return standinRecord(id, user, team, QString::fromUtf8(content), days * 24);
}

Json goal(const char* id, const char* content, double created, int from, int to) {
  Json g = composeRecord(id, kMyUserId, "t1", content, created);
  g["record_type"] = 2;
  g["okr_from"] = dayStart(from);
  g["okr_to"] = dayStart(to);
  return g;
}

QSet<QString>& refused() {
  static QSet<QString> ids;
  return ids;
}

}  // namespace

bool refusesVisibilityChange(const QString& recordId) {
  return refused().contains(recordId);
}

void installComposeRoutes(quarn::test::FakeService&) {
  standinSpaces().insert("t5", StandinSpace{Json{{"id", "t5"},
                                                 {"name", "周末读书会"},
                                                 {"city", "杭州"},
                                                 {"size", 3},
                                                 {"created_time", "2026-03-01T02:00:00Z"},
                                                 {"topic_enabled", false},
                                                 {"goal_enabled", false},
                                                 {"cards_disabled", "[17, 18, 19, 23]"},
                                                 {"ai_footprint_enabled", false},
                                                 {"visibility", 0}},
                                            {kMyUserId, "1006", "1007"},
                                            Json::array({{{"id", "g5"}, {"name", "小说组"}}}),
                                            {{"g5", {"1006", "1007"}}},
                                            {"1006"}});
  addStandinRecord(
      composeRecord("c-zh-1", "1006", "t5",
                    "这周读完了《活着》，最后一章看了两遍。下周六下午三点老地方见，带上你的书签 📚", 0.1));
  addStandinRecord(composeRecord("c-zh-2", "1007", "t5",
                                 "第三章的人物关系有点乱，我画了一张图放在群里了，欢迎补充。", 0.3));
  addStandinRecord(composeRecord("c-zh-3", kMyUserId, "t5", "今天只读了二十页，但做了很多笔记。", 0.5));

  // Two goals of the signed-in user in "t1": one running, one that ended weeks ago.
  addStandinRecord(goal("c-goal-now", "Ship the compose sheets", 7, 7, -23));
  addStandinRecord(goal("c-goal-past", "Read two books", 40, 40, 25));
  addStandinRecord(
      composeRecord("c-before", kMyUserId, "t1", "Outlined the reading list before the goal began.", 45));
  addStandinRecord(
      composeRecord("c-in-past", kMyUserId, "t1", "Finished the first book: notes in the wiki.", 30));
  addStandinRecord(composeRecord("c-between", kMyUserId, "t1", "A quiet week: reviews and small fixes.", 20));
  addStandinRecord(
      composeRecord("c-in-now-1", kMyUserId, "t1", "Palette sheet drafted; three groups and No card.", 5));
  addStandinRecord(
      composeRecord("c-in-now-2", kMyUserId, "t1", "Visibility saves now run one after another.", 2));

  // An own record whose visibility the service will not change.
  Json locked =
      composeRecord("c-locked", kMyUserId, "t1", "Pinned by the space admin: visibility is locked.", 1);
  locked["permissions"] = 1;
  addStandinRecord(locked);
  refused().insert(QStringLiteral("c-locked"));
}

}  // namespace quarn::standin
