/*
 * Answers the bridge's routes with JSON built from the team service, the content service and a
 * scan of local AI sessions. `call` picks one coroutine by path. The listing routes read a service
 * and reshape its rows, while publishing cuts the sessions to size, settles a target space, tries
 * to merge into today's record and creates a new one only if the merge neither succeeded nor
 * failed. Missing required input comes back as an object with an "error" key. Service failures
 * leave as exceptions, except in the two helpers that catch them to fall back to an empty hint or
 * a stored default space.
 */
#include "mcp_bridge_routes.h"

#include "ai_footprint_daily.h"
#include "ai_footprint_scanner.h"
#include "blocks/block_type.h"
#include "core/state/root_scope.h"
#include "core/storage/snapshot_store.h"
#include "features/editor/data/content_api.h"
#include "features/editor/domain/content_info.h"
#include "features/team/team_api.h"
#include "footprint_target.h"
#include "shared/util/json_reader.h"

namespace quarn {

namespace {

using Json = nlohmann::ordered_json;

// Permission values for a newly created record: 1 goes with a target space, 2 with none.
constexpr int kOnlyMembers = 1;
constexpr int kOnlyMe = 2;

Json textJson(const QString& s) {
  return s.toStdString();
}

}  // namespace

McpBridgeRoutes& mcpBridgeRoutesProvider(RootScope& scope) {
  return scope.provide<McpBridgeRoutes>([&scope] { return new McpBridgeRoutes(scope); });
}

// Paths match exactly, so "/spaces/" ends in "unknown_path". The arguments are taken by value
// because a coroutine may resume after the caller's own objects are gone.
QCoro::Task<Json> McpBridgeRoutes::call(QString path, Json body) {
  if (path == QLatin1String("/spaces")) co_return co_await _spaces();
  if (path == QLatin1String("/footprints")) co_return co_await _footprints(std::move(body));
  if (path == QLatin1String("/scan")) co_return co_await _scan();
  if (path == QLatin1String("/publish")) co_return co_await _publish(std::move(body));
  co_return Json{{"error", "unknown_path"}, {"path", path.toStdString()}};
}

Json McpBridgeRoutes::_footprintOf(const ContentInfo& record) {
  Json item = Json::object();
  item["id"] = textJson(record.id);
  item["user_id"] = textJson(record.userId);
  item["user_name"] = textJson(record.userName);
  // A record without a creation time still gets the key, with "" as its value, so the shape of an
  // item does not vary.
  item["created_time"] = record.createdTime ? textJson(jsonread::toIsoUtc(*record.createdTime)) : Json("");
  item["sessions"] = AiFootprintDaily::_sessionsOf(record.blockData);
  return item;
}

QCoro::Task<Json> McpBridgeRoutes::_spaces() {
  const QList<Team> teams = co_await teamApiProvider(_scope).listTeams(true);
  Json spaces = Json::array();
  for (const Team& t : teams) {
    spaces.push_back(Json{
        {"id", textJson(t.id)}, {"name", textJson(t.name)}, {"ai_footprint_enabled", t.aiFootprintEnabled}});
  }
  co_return Json{{"spaces", std::move(spaces)}};
}

QCoro::Task<Json> McpBridgeRoutes::_footprints(Json body) {
  const QString space = jsonread::textForm(body, "space");
  if (space.isEmpty()) co_return Json{{"error", "space_required"}};
  // A missing "since", or one that is not a string, leaves this empty and switches the time filter
  // off instead of failing the request.
  std::optional<QDateTime> since;
  if (auto it = body.find("since"); it != body.end() && it->is_string())
    since = jsonread::parseIsoDate(toQString(*it));
  const QString user = jsonread::textForm(body, "user");

  const QList<ContentInfo> records =
      co_await contentApiProvider(_scope).listContentsWithTeam(space, std::nullopt, true);
  Json footprints = Json::array();
  for (const ContentInfo& r : records) {
    // Both filters run here, after the whole listing of the space has arrived; an empty `user`
    // lets everyone through.
    if (!user.isEmpty() && r.userId != user) continue;
    // The comparison is strict: with a "since" of 09:00:00, a record of 09:00:00 is dropped and
    // one of 09:00:01 stays. Once "since" is given, records without a creation time are dropped
    // too.
    if (since && (!r.createdTime || !(*r.createdTime > *since))) continue;
    footprints.push_back(_footprintOf(r));
  }
  co_return Json{{"footprints", std::move(footprints)}};
}

// Reduces today's records to each session's start and title, enough for an AI to see what was
// already sent before it publishes more.
QCoro::Task<Json> McpBridgeRoutes::_publishedToday() {
  Json out = Json::array();
  try {
    const QList<ContentInfo> records = co_await contentApiProvider(_scope).getTodayContent(true);
    for (const ContentInfo& r : records) {
      Json sessions = Json::array();
      for (const Json& s : AiFootprintDaily::_sessionsOf(r.blockData)) {
        sessions.push_back(Json{{"start", textJson(jsonread::textForm(s, "start"))},
                                {"title", textJson(jsonread::textForm(s, "title"))}});
      }
      out.push_back(
          Json{{"id", textJson(r.id)}, {"space", textJson(r.teamId)}, {"sessions", std::move(sessions)}});
    }
  } catch (...) {
    // Throws away whatever was collected before the exception, so a partial list is not returned.
    out = Json::array();  // the listing is only a hint for the AI
  }
  co_return out;
}

QCoro::Task<Json> McpBridgeRoutes::_scan() {
  const Platform platform = _scope.platform();
  // Without a scanner the answer keeps the same two keys and adds a "note", so a caller can tell
  // this case from a day with no sessions.
  if (!AiFootprintScanner::available(platform.env)) {
    Json published = co_await _publishedToday();
    co_return Json{{"sessions", Json::array()},
                   {"published_today", std::move(published)},
                   {"note", "no_local_ai_sessions"}};
  }
  // The scan reads the files on its worker while the service lists today's records.
  QCoro::Task<QList<AiFootprintScanRow>> scanning = AiFootprintScanner::scanToday(platform);
  // `_publishedToday` catches its own failures, so a failed listing cannot leave this coroutine
  // before the scan started above has been awaited.
  Json published = co_await _publishedToday();
  const QList<AiFootprintScanRow> rows = co_await scanning;
  Json sessions = Json::array();
  for (const AiFootprintScanRow& row : rows) sessions.push_back(row.toJson());
  co_return Json{{"sessions", std::move(sessions)}, {"published_today", std::move(published)}};
}

// Finds the space to use when the caller names none. An empty result means there is none, and the
// record then goes to the user alone.
QCoro::Task<QString> McpBridgeRoutes::_defaultSpace() {
  SnapshotStore& store = snapshotStoreProvider(_scope);
  QStringList enabled;
  // Tells a failed listing from a successful one with no enabled space. The fallback also has to
  // wait until after the handler, since C++ forbids co_await inside a catch block.
  bool listed = false;
  try {
    const QList<Team> teams = co_await teamApiProvider(_scope).listTeams(true);
    for (const Team& t : teams) {
      if (t.aiFootprintEnabled) enabled << t.id;
    }
    listed = true;
  } catch (...) {
    listed = false;
  }
  if (listed) co_return co_await FootprintTarget::resolve(store, enabled);
  // With no team list to check against, only a choice stored explicitly counts; none is derived.
  const std::optional<QString> stored = co_await FootprintTarget::explicitChoice(store);
  co_return stored.value_or(QString());
}

QCoro::Task<Json> McpBridgeRoutes::_publish(Json body) {
  const Json sessions = AiFootprintDaily::_sessionsOf(body);
  // Checked before any service is called, so an empty publish changes nothing.
  if (sessions.empty()) co_return Json{{"error", "sessions_required"}};
  QString space = jsonread::textForm(body, "space");
  if (space.isEmpty()) space = co_await _defaultSpace();
  const bool replace = jsonread::exactTrue(body, "replace");
  AiFootprintClamped clamped = AiFootprintDaily::clampSessionsReporting(sessions);
  const Json blockData{{"source", "mcp"}, {"sessions", clamped.sessions}};
  const QString content = jsonread::textForm(body, "content");

  ContentApi& api = contentApiProvider(_scope);
  // No space is passed on as nullopt, not as an empty id. The merge and the creation below share
  // this value, so both aim at the same place.
  const std::optional<QString> target = space.isEmpty() ? std::nullopt : std::optional<QString>(space);
  const AiFootprintMergeResult merge =
      co_await AiFootprintDaily::mergeIntoToday(api, blockData, target, content, replace);
  if (merge == AiFootprintMergeResult::failed) {
    // Creating a second record here would duplicate the day and report success.
    throw std::runtime_error("footprint_merge_failed");
  }
  Json answer = Json::object();
  answer["ok"] = true;
  if (merge == AiFootprintMergeResult::merged) {
    answer["merged"] = true;
    answer["replaced"] = replace;
  } else {
    CreateContentArgs record;
    record.teamId = target;
    record.content = content;
    // Must agree with `target`: an empty space gives no team id and 2, while a space "t1" gives
    // team id "t1" and 1.
    record.permissions = space.isEmpty() ? kOnlyMe : kOnlyMembers;
    record.blockType = blocktype::code(BlockType::aiFootprint);
    record.blockData = QString::fromStdString(blockData.dump());
    co_await api.createContent(std::move(record));
    answer["merged"] = false;
  }
  // Present even when empty: "" tells the caller that the record reached no space.
  answer["space"] = textJson(space);
  if (!clamped.trimmed.empty()) answer["trimmed"] = clamped.trimmed;
  co_return answer;
}

}  // namespace quarn
