// Spaces, members and member groups of the stand-in account.
#include "standin.h"
#include "standin_spaces.h"

#include <QMap>

namespace quarn::standin {

using quarn::test::FakeRequest;
using quarn::test::FakeResponse;
using quarn::test::Json;

namespace {

// Shared by "/team/touch", which assigns through the reference, and "/team/current", which reads
// it. It starts as "t1" and lasts as long as the process.
QString& currentTeam() {
  static QString id = QStringLiteral("t1");
  return id;
}

// Works on a copy, so "admin_ids" appears in the answer without being written into the stored
// space.
Json teamWithAdmins(const StandinSpace& s) {
  Json t = s.team;
  Json ids = Json::array();
  for (const QString& a : s.admins) ids.push_back(a.toStdString());
  t["admin_ids"] = ids;
  return t;
}

Json memberJson(const StandinMember& m) {
  return Json{{"id", m.id}, {"name", m.name}, {"nickname", m.nickname}, {"phone", ""}, {"signature", ""}};
}

// Shared by the routes that look up a space by id; an unknown group has its own code, 40402, so a
// caller can tell the two apart.
FakeResponse spaceNotFound() {
  return FakeResponse::error(404, 40401, QStringLiteral("space_not_found"));
}

}  // namespace

void installTeamRoutes(quarn::test::FakeService& service) {
  const QString api = QStringLiteral("/api/v1");

  service.on("GET", api + "/team/list", [](const FakeRequest&) {
    Json list = Json::array();
    for (const StandinSpace& s : standinSpaces()) list.push_back(teamWithAdmins(s));
    return FakeResponse::ok(list);
  });

  service.on("GET", api + "/team/detail", [](const FakeRequest& r) {
    const auto it = standinSpaces().constFind(r.queryValue("team_id"));
    if (it == standinSpaces().constEnd()) return spaceNotFound();
    Json admins = Json::array();
    // Here the admins sit beside the team as objects with a "user_id", while "/team/list" puts
    // plain id strings inside each team.
    for (const QString& a : it->admins) admins.push_back({{"user_id", a.toStdString()}});
    Json team = it->team;
    return FakeResponse::ok(Json{{"team", team}, {"admin_info", admins}});
  });

  service.on("GET", api + "/team/current", [](const FakeRequest&) {
    return FakeResponse::ok(Json{{"team_id", currentTeam().toStdString()}});
  });

  service.on("POST", api + "/team/touch", [](const FakeRequest& r) {
    const Json body = r.json();
    // value() throws on anything but an object, so is_object must come first. A missing "team_id"
    // falls back to null, which fails the string test and leaves the id empty.
    const QString id = body.is_object() && body.value("team_id", Json()).is_string()
                           ? QString::fromStdString(body["team_id"].get<std::string>())
                           : QString();
    // Checked before the assignment, so a failed touch leaves the current team as it was.
    if (!standinSpaces().contains(id)) return spaceNotFound();
    currentTeam() = id;
    return FakeResponse::ok(Json::object());
  });

  service.on("GET", api + "/team/members", [](const FakeRequest& r) {
    const auto it = standinSpaces().constFind(r.queryValue("team_id"));
    if (it == standinSpaces().constEnd()) return spaceNotFound();
    Json list = Json::array();
    // Walks the full member list and keeps those in the space, so the answer follows that list's
    // order, and an id in the space with no member entry is left out.
    for (const StandinMember& m : standinMembers())
      if (it->members.contains(QString::fromLatin1(m.id))) list.push_back(memberJson(m));
    return FakeResponse::ok(list);
  });

  service.on("GET", api + "/user/groups", [](const FakeRequest& r) {
    const auto it = standinSpaces().constFind(r.queryValue("team_id"));
    if (it == standinSpaces().constEnd()) return spaceNotFound();
    return FakeResponse::ok(it->groups);
  });

  service.on("GET", api + "/user/groups/members", [](const FakeRequest& r) {
    const QString group = r.queryValue("group_id");
    // The request names no space, so the spaces are searched in turn and the first one holding the
    // group answers. A group without members gives an empty list; only a group found in no space
    // gives the 404.
    for (const StandinSpace& s : standinSpaces()) {
      if (!s.groupMembers.contains(group)) continue;
      Json list = Json::array();
      for (const QString& id : s.groupMembers.value(group)) list.push_back({{"user_id", id.toStdString()}});
      return FakeResponse::ok(list);
    }
    return FakeResponse::error(404, 40402, QStringLiteral("group_not_found"));
  });
}

}  // namespace quarn::standin
