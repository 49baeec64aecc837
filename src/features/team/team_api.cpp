/*
 * Fetches spaces, user groups and members over HTTP and keeps snapshots of some answers in the
 * store. A fetch awaits the raw JSON and parses it inside readAnswer, together with the request
 * path; the parsers throw JsonReadError on a wrong shape. The snapshot readers turn that error
 * into an empty result instead, so bad stored data looks like none. Listing spaces and asking for
 * the current space update their snapshots themselves, while group snapshots are written only
 * through saveGroupsSnapshot.
 */
#include "team_api.h"

#include "core/http/http_client.h"
#include "core/state/root_scope.h"
#include "core/storage/snapshot_store.h"
#include "features/editor/data/answer_reader.h"
#include "features/editor/domain/model_json.h"

namespace quarn {

namespace {

const QString kTeamsSnapshot = QLatin1String("teams");
const QString kCurrentTeamSnapshot = QLatin1String("current_team");

// A list answer; null reads as empty when `nullIsEmpty`, any other shape is an error.
const Json& expectList(const Json& answer, const char* what, bool nullIsEmpty) {
  // Static, because the function returns a reference that must outlive the call.
  static const Json kEmpty = Json::array();
  if (answer.is_null() && nullIsEmpty) return kEmpty;
  if (!answer.is_array())
    throw JsonReadError(
        QLatin1String("%1: expected a list, got %2").arg(QLatin1String(what), answer.type_name()));
  return answer;
}

QString readCurrentTeamSnapshot(const std::optional<Json>& stored) {
  if (!stored) return {};
  try {
    return jsonread::textForm(*stored, "team_id");
  } catch (const JsonReadError&) {
    return {};
  }
}

// An empty stored list counts as no snapshot, and one bad entry discards the whole list, so the
// result is either at least one space or nullopt.
std::optional<QList<Team>> readTeamsSnapshot(const std::optional<Json>& stored) {
  if (!stored || !stored->is_array() || stored->empty()) return std::nullopt;
  try {
    return TeamApi::parseTeams(*stored);
  } catch (const JsonReadError&) {
    return std::nullopt;
  }
}

}  // namespace

TeamApi::TeamApi(HttpClient& http, SnapshotStore& snapshots) : _http(http), _snapshots(snapshots) {}

// The space may sit under "team" or be the answer itself, but "admin_info" is read from the top
// level in both cases. Its ids go into a copy as "admin_ids", replacing what was there, so that
// Team::fromJson fills adminIds: {"team":{"id":"7"},"admin_info":[{"user_id":"3"}]} gives space 7
// with admin 3.
Team TeamApi::parseTeamDetail(const Json& answer) {
  const Json* team = jsonread::find(answer, "team");
  Json copy = (team && team->is_object()) ? *team : answer;
  if (!copy.is_object())
    throw JsonReadError(QLatin1String("space: expected object, got %1").arg(copy.type_name()));
  if (const Json* admins = jsonread::find(answer, "admin_info"); admins && admins->is_array()) {
    Json ids = Json::array();
    for (const Json& admin : *admins)
      if (admin.is_object()) ids.push_back(toStd(jsonread::textForm(admin, "user_id")));
    copy["admin_ids"] = std::move(ids);
  }
  return Team::fromJson(copy);
}

QList<Team> TeamApi::parseTeams(const Json& answer) {
  QList<Team> out;
  // Null is refused here and for members, but reads as empty for groups and group members.
  for (const Json& entry : expectList(answer, "spaces", false)) out << Team::fromJson(entry);
  return out;
}

QList<UserGroup> TeamApi::parseUserGroups(const Json& answer) {
  QList<UserGroup> out;
  for (const Json& entry : expectList(answer, "groups", true)) out << UserGroup::fromJson(entry);
  return out;
}

// An entry that is not an object fails the whole list, while one with an empty user id is merely
// skipped.
QStringList TeamApi::parseGroupMemberIds(const Json& answer) {
  QStringList out;
  for (const Json& entry : expectList(answer, "group members", true)) {
    if (!entry.is_object())
      throw JsonReadError(QLatin1String("group members: expected objects, got %1").arg(entry.type_name()));
    const QString id = jsonread::textForm(entry, "user_id");
    if (!id.isEmpty()) out << id;
  }
  return out;
}

QList<User> TeamApi::parseMembers(const Json& answer) {
  QList<User> out;
  for (const Json& entry : expectList(answer, "members", false)) out << User::fromJson(entry);
  return out;
}

// The id is taken by value, as in the other coroutines here, because a reference could dangle once
// the caller moves on while the request waits.
QCoro::Task<Team> TeamApi::getTeamDetail(QString teamId) {
  const QString path = QLatin1String("/team/detail");
  const Query query{{QLatin1String("team_id"), teamId}};
  Json answer = co_await _http.get(path, query);
  co_return readAnswer(path, [&] { return parseTeamDetail(answer); });
}

QCoro::Task<QList<Team>> TeamApi::listTeams(bool withCaps) {
  const QString path = QLatin1String("/team/list");
  Query query;
  if (withCaps) query.append({QLatin1String("caps"), QLatin1String("1")});
  Json answer = co_await _http.get(path, query);
  QList<Team> teams = readAnswer(path, [&] { return parseTeams(answer); });
  // The raw answer is stored once it has been parsed, and only for the plain list; an answer
  // requested with caps does not replace it.
  if (!withCaps) _snapshots.write(kTeamsSnapshot, answer);
  co_return teams;
}

QCoro::Task<QString> TeamApi::getCurrentTeamId() {
  Json answer = co_await _http.get(QLatin1String("/team/current"));
  const QString id =
      readAnswer(QLatin1String("/team/current"), [&] { return jsonread::textForm(answer, "team_id"); });
  // An empty id is returned but not stored, so the last known space stays in the snapshot.
  if (!id.isEmpty()) {
    Json kept = Json::object();
    kept["team_id"] = toStd(id);
    _snapshots.write(kCurrentTeamSnapshot, std::move(kept));
  }
  co_return id;
}

QCoro::Task<QString> TeamApi::currentTeamIdSnapshot() {
  std::optional<Json> stored = co_await _snapshots.read(kCurrentTeamSnapshot);
  co_return readCurrentTeamSnapshot(stored);
}

QCoro::Task<std::optional<QList<Team>>> TeamApi::listTeamsSnapshot() {
  std::optional<Json> stored = co_await _snapshots.read(kTeamsSnapshot);
  co_return readTeamsSnapshot(stored);
}

// All or nothing: an entry that is not an object, or that UserGroup::fromJson rejects with
// JsonReadError, discards the whole snapshot. Unlike the space list, an empty stored array is a
// valid result with no groups.
QCoro::Task<std::optional<TeamApi::SavedGroups>> TeamApi::groupsSnapshot(QString teamId) {
  std::optional<Json> stored = co_await _snapshots.read(QStringLiteral("groups_") + teamId);
  if (!stored || !stored->is_array()) co_return std::nullopt;
  SavedGroups saved;
  try {
    for (const Json& entry : *stored) {
      if (!entry.is_object()) co_return std::nullopt;
      const UserGroup group = UserGroup::fromJson(entry);
      QSet<QString> ids;
      // A missing or malformed "member_ids" gives the group an empty set, and elements that are
      // not strings are passed over; the group itself is kept.
      const auto members = entry.find("member_ids");
      if (members != entry.end() && members->is_array())
        for (const Json& id : *members)
          if (id.is_string()) ids.insert(QString::fromStdString(id.get<std::string>()));
      saved.groups.append(group);
      saved.memberIds.insert(group.id, ids);
    }
  } catch (const JsonReadError&) {
    co_return std::nullopt;
  }
  co_return saved;
}

// The key holds the space id, so each space has a snapshot of its own: space 7 uses "groups_7",
// the key groupsSnapshot reads.
void TeamApi::saveGroupsSnapshot(const QString& teamId, const QList<UserGroup>& groups,
                                 const QMap<QString, QSet<QString>>& memberIds) {
  Json list = Json::array();
  for (const UserGroup& group : groups) {
    Json ids = Json::array();
    QStringList sorted(memberIds.value(group.id).begin(), memberIds.value(group.id).end());
    sorted.sort();
    for (const QString& id : sorted) ids.push_back(id.toStdString());
    list.push_back(
        Json{{"id", group.id.toStdString()}, {"name", group.name.toStdString()}, {"member_ids", ids}});
  }
  _snapshots.write(QStringLiteral("groups_") + teamId, std::move(list));
}

QCoro::Task<QList<UserGroup>> TeamApi::listUserGroups(QString teamId) {
  const QString path = QLatin1String("/user/groups");
  const Query query{{QLatin1String("team_id"), teamId}};
  Json answer = co_await _http.get(path, query);
  co_return readAnswer(path, [&] { return parseUserGroups(answer); });
}

QCoro::Task<QStringList> TeamApi::listUserGroupMemberIds(QString groupId) {
  const QString path = QLatin1String("/user/groups/members");
  const Query query{{QLatin1String("group_id"), groupId}};
  Json answer = co_await _http.get(path, query);
  co_return readAnswer(path, [&] { return parseGroupMemberIds(answer); });
}

QCoro::Task<QList<User>> TeamApi::getMembers(QString teamId) {
  const QString path = QLatin1String("/team/members");
  const Query query{{QLatin1String("team_id"), teamId}};
  Json answer = co_await _http.get(path, query);
  co_return readAnswer(path, [&] { return parseMembers(answer); });
}

// Nothing is returned, but an exception from the post still reaches a caller who awaits, since
// none is caught here.
QCoro::Task<> TeamApi::touchTeam(QString teamId) {
  Json body = Json::object();
  body["team_id"] = toStd(teamId);
  co_await _http.post(QLatin1String("/team/touch"), std::move(body));
}

TeamApi& teamApiProvider(RootScope& scope) {
  return scope.provide<TeamApi>(
      [&] { return new TeamApi(authHttpProvider(scope), snapshotStoreProvider(scope)); });
}

}  // namespace quarn
