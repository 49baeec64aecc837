#include "content_api.h"

#include "core/http/http_client.h"
#include "core/state/root_scope.h"

#include <QDateTime>

namespace quarn {

namespace {

QList<ContentInfo> readList(const Json& answer, bool alsoContentInfos) {
  const Json* list = &answer;
  if (answer.is_object()) {
    list = jsonread::find(answer, "contents");
    if (!list && alsoContentInfos) list = jsonread::find(answer, "content_infos");
    if (!list) return {};
    if (!list->is_array()) throw JsonReadError(QStringLiteral("\"contents\": expected a list"));
  } else if (!answer.is_array()) {
    return {};
  }
  QList<ContentInfo> out;
  for (const Json& item : *list) {
    if (!item.is_object()) throw JsonReadError(QStringLiteral("record list: an entry is no object"));
    out.append(ContentInfo::fromJson(item));
  }
  return out;
}

}  // namespace

QCoro::Task<Json> ContentApi::createContent(std::optional<QString> teamId, QString title, QString content,
                                            int permissions, int blockType,
                                            std::optional<QString> blockData) {
  Json body = Json::object();
  if (teamId) body["team_id"] = teamId->toStdString();
  body["title"] = title.toStdString();
  body["content"] = content.toStdString();
  body["permissions"] = permissions;
  if (blockType != 0) body["block_type"] = blockType;
  if (blockData && !blockData->isEmpty()) body["block_data"] = blockData->toStdString();
  const Json answer = co_await _http.post(QStringLiteral("/content"), std::move(body));
  if (!answer.is_object()) throw JsonReadError(QStringLiteral("create: expected an object"));
  co_return answer;
}

QCoro::Task<QList<ContentInfo>> ContentApi::listContentsWithTeam(QString teamId,
                                                                 std::optional<QString> groupId,
                                                                 bool pocketOnly) {
  Query query{{QStringLiteral("team_id"), teamId}};
  if (groupId) query.append({QStringLiteral("group_id"), *groupId});
  if (pocketOnly) query.append({QStringLiteral("pocket"), QStringLiteral("only")});
  const Json answer = co_await _http.get(QStringLiteral("/content/team"), query);
  co_return readList(answer, true);
}

QCoro::Task<QList<ContentInfo>> ContentApi::getTodayContent(bool pocketOnly) {
  Query query;
  if (pocketOnly) query.append({QStringLiteral("pocket"), QStringLiteral("only")});
  const int offsetMin = QDateTime::currentDateTime().offsetFromUtc() / 60;
  query.append({QStringLiteral("tz_offset_min"), QString::number(offsetMin)});
  const Json answer = co_await _http.get(QStringLiteral("/content/today"), query);
  co_return readList(answer, false);
}

QCoro::Task<void> ContentApi::updateBlockData(QString blockData, QString id, QString teamId,
                                              QString content) {
  Json body = Json::object();
  body["id"] = id.toStdString();
  if (!teamId.isEmpty()) body["team_id"] = teamId.toStdString();
  body["block_data"] = blockData.toStdString();
  if (!content.isEmpty()) body["content"] = content.toStdString();
  co_await _http.put(QStringLiteral("/content/memo"), std::move(body));
}

ContentApi& contentApiProvider(RootScope& scope) {
  return scope.provide<ContentApi>([&scope] { return new ContentApi(authHttpProvider(scope)); });
}

}  // namespace quarn
