// Shared matters and votes of the stand-in: closed votes (one winner, a tie, nobody), matters
// started by the signed-in user and by a teammate, one with twelve participants, Chinese titles.
#include "standin.h"
#include "standin_spaces.h"

#include <QDateTime>

namespace quarn::standin {

namespace {

using quarn::test::Json;

std::string isoAgo(double hours) {
  return QDateTime::currentDateTimeUtc()
      .addSecs(qint64(-hours * 3600))
      .toString(Qt::ISODateWithMs)
      .toStdString();
}
std::string isoAhead(double hours) {
  return isoAgo(-hours);
}

Json matterRecord(const char* id, const char* user, const char* content, double hours, int kind,
                  bool joinable) {
  Json r = standinRecord(id, user, "t1", content, hours);
  r["joinable"] = joinable;
  r["matter_kind"] = kind;
  return r;
}

Json voteRecord(const char* id, const char* user, const char* question, double hours, bool joinable,
                std::optional<double> deadlineAhead, const Json& labels) {
  Json r = matterRecord(id, user, question, hours, 2, joinable);
  Json options = Json::array();
  for (std::size_t i = 0; i < labels.size(); ++i)
    options.push_back({{"key", "o" + std::to_string(i)}, {"label", labels[i]}});
  r["block_type"] = 24;
  r["block_data"] = Json{{"options", options}}.dump();
  if (deadlineAhead) r["matter_deadline"] = isoAhead(*deadlineAhead);
  return r;
}

}  // namespace

void installMatterShowcase() {
  // Votes: closed with one winner, closed in a tie, closed with nobody.
  addStandinRecord(voteRecord("r601", "1003", "Which day for the retro?", 50, false, -2,
                              Json::array({"Monday", "Wednesday", "Friday"})));
  setStandinVotes(QStringLiteral("r601"), {{QStringLiteral("1002"), QStringLiteral("o1")},
                                           {QStringLiteral("1004"), QStringLiteral("o1")},
                                           {QString::fromLatin1(kMyUserId), QStringLiteral("o0")}});
  addStandinRecord(voteRecord("r602", "1002", "下个季度的团建去哪儿？", 40, true, -1,
                              Json::array({"千岛湖露营", "莫干山徒步", "城里吃火锅"})));
  setStandinVotes(QStringLiteral("r602"), {{QStringLiteral("1003"), QStringLiteral("o0")},
                                           {QStringLiteral("1004"), QStringLiteral("o0")},
                                           {QStringLiteral("1005"), QStringLiteral("o2")},
                                           {QStringLiteral("1006"), QStringLiteral("o2")}});
  addStandinRecord(voteRecord("r603", "1004", "New name for the staging server?", 30, false, std::nullopt,
                              Json::array({"Nebula", "Basecamp"})));

  // A matter of the signed-in user (they may wrap it up) and one of a teammate with twelve
  // people and a Chinese title.
  Json mine = matterRecord("r604", kMyUserId, "Write the onboarding guide together", 9, 0, true);
  mine["matter_deadline"] = isoAhead(24 * 6);
  addStandinRecord(mine);
  setStandinParticipants(QStringLiteral("r604"),
                         {QString::fromLatin1(kMyUserId), QStringLiteral("1003"), QStringLiteral("1005")});
  Json crowd =
      matterRecord("r605", "1006", "一起把二十一天早起打卡坚持下来，每天七点前发一张窗外的照片", 7, 1, true);
  crowd["matter_deadline"] = isoAhead(24 * 18);
  crowd["matter_last_name"] = "王磊";
  crowd["matter_last_text"] = "第五天，六点四十起床，外面下着小雨 🌧️";
  addStandinRecord(crowd);
  QStringList twelve;
  for (int i = 0; i < 12; ++i) twelve << QString::number(1002 + i);
  setStandinParticipants(QStringLiteral("r605"), twelve);
  // A matter nobody has joined yet.
  Json fresh = matterRecord("r606", "1005", "Clean up the flaky tests before Friday", 8, 0, true);
  fresh["matter_deadline"] = isoAhead(24 * 7);
  addStandinRecord(fresh);
}

}  // namespace quarn::standin
