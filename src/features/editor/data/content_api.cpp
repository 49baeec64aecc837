/*
 * Builds the record, feed, appreciation and comment requests, sends them through the shared HTTP
 * client and turns the answers into domain types. Methods that return data mostly follow one path:
 * build the query, await the answer, then run a static parser inside readAnswer so that a
 * JsonReadError surfaces as an ApiException. The parsers tolerate a wrong outer shape by giving an
 * empty result. The unfiltered space feed is also written to the snapshot store, from which
 * feedSnapshot reads it back with the same parser. Coroutine parameters are taken by value because
 * they must survive the waits.
 */
#include "content_api.h"

#include "answer_reader.h"
#include "core/http/http_client.h"
#include "core/platform/clock.h"
#include "core/state/root_scope.h"
#include "core/storage/snapshot_store.h"
#include "features/editor/domain/model_json.h"
#include "l10n/app_localizations.h"

namespace quarn {

namespace {

// Together these form the query pair pocket=only; without the filter the pair is left out rather
// than sent with another value.
const QString kPocket = QLatin1String("pocket");
const QString kOnly = QLatin1String("only");

// The ISO-8601 text of a time as the caller holds it; null when it has none.
Json timeAsHeld(const QDateTime& time) {
  return modeljson::isoOrNull(time);
}

// Accepts a bare array or an object that wraps one. The "content_infos" fallback needs the flag
// and an object in which "contents" is not found at all; a "contents" that is found but is no list
// gives an empty result instead.
QList<ContentInfo> readList(const Json& answer, bool withContentInfos) {
  const Json* list = &answer;
  if (answer.is_object()) {
    list = jsonread::listOrNull(answer, "contents");
    if (!list && withContentInfos && !jsonread::find(answer, "contents"))
      list = jsonread::listOrNull(answer, "content_infos");
    if (!list) return {};
  } else if (!answer.is_array()) {
    // A scalar or null answer counts as an empty list, not as an error.
    return {};
  }
  QList<ContentInfo> out;
  out.reserve(qsizetype(list->size()));
  // Elements are not filtered by type here, so whatever fromJson throws for one of them ends the
  // whole list.
  for (const Json& element : *list) out << ContentInfo::fromJson(element);
  return out;
}

// "/content/" and the record id as one path segment. An empty id would address the collection,
// and "." or ".." (also when percent-encoded: URLs decode "%2E") would walk the path, so such
// ids never reach the service.
QString recordPath(const QString& id) {
  if (id.isEmpty() || id == QLatin1String(".") || id == QLatin1String(".."))
    throw ApiException(-1, tr2(QStringLiteral("Invalid record id"), QStringLiteral("记录 id 无效")));
  return QStringLiteral("/content/") + pathSegment(id);
}

}  // namespace

// The write in listContentsWithTeam and the read in feedSnapshot must agree on this key; team "t1"
// gives "feed_t1".
QString feedSnapshotKey(const QString& teamId) {
  return QLatin1String("feed_") + teamId;
}

// The client and the store are held by reference and not owned, so they have to outlive this
// object. The object in turn has to outlive its running requests, since these use its members
// after a wait.
ContentApi::ContentApi(HttpClient& http, SnapshotStore& snapshots, std::shared_ptr<Clock> clock)
    : _http(http), _snapshots(snapshots), _clock(std::move(clock)) {}

QList<ContentInfo> ContentApi::parseContentList(const Json& answer) {
  return readList(answer, true);
}

QList<ContentInfo> ContentApi::parseContentListStrict(const Json& answer) {
  return readList(answer, false);
}

CommentPage ContentApi::parseCommentPage(const Json& answer) {
  CommentPage page;
  // An answer that is no object reads as a page without comments, which a caller cannot tell from
  // a truly empty one.
  if (!answer.is_object()) return page;
  if (const Json* comments = jsonread::find(answer, "comments"); comments && comments->is_array()) {
    for (const Json& element : *comments)
      if (element.is_object()) page.comments << Comment::fromJson(element);
  }
  // Without the key the state keeps its default. A state that is read here goes back to the
  // service unchanged as "page_state" to ask for the following page.
  if (jsonread::find(answer, "next_page_state"))
    page.nextPageState = jsonread::textForm(answer, "next_page_state");
  return page;
}

QMap<QString, qint64> ContentApi::parseActivity(const Json& answer) {
  QMap<QString, qint64> out;
  const Json* activity = jsonread::find(answer, "activity");
  // A missing or mistyped "activity" gives an empty map, while a single value of the wrong type
  // inside it fails the whole answer below.
  if (!activity || !activity->is_object()) return out;
  for (auto it = activity->begin(); it != activity->end(); ++it) {
    if (!it.value().is_number())
      throw JsonReadError(
          QLatin1String("\"activity\": expected numbers, got %1").arg(it.value().type_name()));
    out.insert(QString::fromStdString(it.key()), jsonread::truncated(it.value()));
  }
  return out;
}

// Title, content and permissions always go out; the other fields each have their own condition. A
// set team id is sent even when empty, a set file list even without entries and a set record type
// even when 0, whereas a file type or block type of 0 is dropped.
Json ContentApi::createContentBody(const CreateContentArgs& a) {
  Json b = Json::object();
  if (a.teamId) b["team_id"] = toStd(*a.teamId);
  b["title"] = toStd(a.title);
  b["content"] = toStd(a.content);
  if (a.files) b["files"] = modeljson::filesJson(*a.files);
  if (a.fileType && *a.fileType != 0) b["file_type"] = *a.fileType;
  if (a.recordType) b["record_type"] = *a.recordType;
  b["permissions"] = a.permissions;
  if (a.color && !a.color->isEmpty()) b["color"] = toStd(*a.color);
  if (a.okrFrom) b["okr_from"] = toStd(jsonread::toIsoUtc(*a.okrFrom));
  if (a.okrTo) b["okr_to"] = toStd(jsonread::toIsoUtc(*a.okrTo));
  if (a.blockType != 0) b["block_type"] = a.blockType;
  if (a.blockData && !a.blockData->isEmpty()) b["block_data"] = toStd(*a.blockData);
  // Kind and deadline describe a joinable record and are ignored without the flag. With joinable
  // false, a matterKind of 3 leaves no trace in the body; matter_id below does not depend on the
  // flag.
  if (a.joinable) {
    b["joinable"] = true;
    if (a.matterKind) b["matter_kind"] = *a.matterKind;
    if (a.matterDeadline) b["matter_deadline"] = toStd(jsonread::toIsoUtc(*a.matterDeadline));
  }
  if (a.matterId && !a.matterId->isEmpty()) b["matter_id"] = toStd(*a.matterId);
  return b;
}

QCoro::Task<Json> ContentApi::createContent(CreateContentArgs args) {
  Json answer = co_await _http.post(QLatin1String("/content"), createContentBody(args));
  // The answer is handed on as raw JSON with no parser to reject it, so its shape is checked here
  // and callers can rely on getting an object.
  if (!answer.is_object())
    throwUnreadableAnswer(QLatin1String("/content"), JsonReadError(QLatin1String("expected an object")));
  co_return answer;
}

QCoro::Task<QList<ContentInfo>> ContentApi::listContentsWithTeam(QString teamId,
                                                                 std::optional<QString> groupId,
                                                                 bool pocketOnly) {
  const QString path = QLatin1String("/content/team");
  Query query{{QLatin1String("team_id"), teamId}};
  // A group that is set but empty is still sent and still counts as a filter, so that answer is
  // not kept as a snapshot.
  if (groupId) query.append({QLatin1String("group_id"), *groupId});
  if (pocketOnly) query.append({kPocket, kOnly});
  Json answer = co_await _http.get(path, query);
  // Only the unfiltered feed is what the space shows first next time. The store writes it on
  // its worker while the records are read out here; both only read the answer.
  if (!groupId && !pocketOnly) {
    // The move empties `answer`, so from here on the records must be read through `shared`. Shared
    // ownership keeps the JSON alive for the store after this coroutine has ended, and const keeps
    // either side from changing it under the other.
    const auto shared = std::make_shared<const Json>(std::move(answer));
    // The write is started before the answer is parsed, so an answer that fails to parse may be
    // stored too; feedSnapshot copes with that by catching the exception.
    _snapshots.write(feedSnapshotKey(teamId), shared);
    co_return readAnswer(path, [&] { return parseContentList(*shared); });
  }
  co_return readAnswer(path, [&] { return parseContentList(answer); });
}

QCoro::Task<std::optional<QList<ContentInfo>>> ContentApi::feedSnapshot(QString teamId) {
  try {
    const std::optional<Json> stored = co_await _snapshots.read(feedSnapshotKey(teamId));
    if (!stored) co_return std::nullopt;
    QList<ContentInfo> list = parseContentList(*stored);
    // An empty list counts as no snapshot, so a caller that gets a value can rely on at least one
    // record.
    if (list.isEmpty()) co_return std::nullopt;
    co_return list;
  } catch (const std::exception&) {
    // The snapshot only stands in for the feed, so a failed read or parse gives none instead of
    // reaching the caller.
    co_return std::nullopt;
  }
}

QCoro::Task<QList<ContentInfo>> ContentApi::getTodayContent(bool pocketOnly) {
  const QString path = QLatin1String("/content/today");
  Query query;
  if (pocketOnly) query.append({kPocket, kOnly});
  // Minutes east of UTC in the device's zone at this moment, daylight saving included. UTC+5:30 is
  // 19800 seconds and gives 330; UTC-3 gives -180.
  const int offsetMinutes = _clock->now().toLocalTime().offsetFromUtc() / 60;
  query.append({QLatin1String("tz_offset_min"), QString::number(offsetMinutes)});
  Json answer = co_await _http.get(path, query);
  co_return readAnswer(path, [&] { return parseContentListStrict(answer); });
}

QCoro::Task<QList<ContentInfo>> ContentApi::getMemosWithUser(QString teamId, QString userId,
                                                             bool pocketOnly) {
  const QString path = QLatin1String("/content/memos");
  Query query{{QLatin1String("user_id"), userId}, {QLatin1String("team_id"), teamId}};
  if (pocketOnly) query.append({kPocket, kOnly});
  Json answer = co_await _http.get(path, query);
  co_return readAnswer(path, [&] { return parseContentListStrict(answer); });
}

QCoro::Task<ContentInfo> ContentApi::getContent(QString contentId, QString teamId) {
  // An unusable id throws here, before any request goes out.
  const QString path = recordPath(contentId);
  const Query query{{QLatin1String("team_id"), teamId}};
  Json answer = co_await _http.get(path, query);
  // The error text names the path with a placeholder, so the record id does not end up in the
  // message.
  co_return readAnswer(QLatin1String("/content/{id}"), [&] { return ContentInfo::fromJson(answer); });
}

QCoro::Task<> ContentApi::updateBlockData(QString blockData, QString contentId, QString teamId,
                                          std::optional<QString> content) {
  Json body = Json::object();
  body["id"] = toStd(contentId);
  // An empty team id is left out, unlike in the permission and appreciation requests below, which
  // send it as it is.
  if (!teamId.isEmpty()) body["team_id"] = toStd(teamId);
  body["block_data"] = toStd(blockData);
  // Empty text is treated like none, so this call cannot send a cleared content.
  if (content && !content->isEmpty()) body["content"] = toStd(*content);
  co_await _http.put(QLatin1String("/content/memo"), std::move(body));
}

QCoro::Task<> ContentApi::updateContentPermission(QString contentId, int permissions, QString teamKey,
                                                  QDateTime time) {
  Json body = Json::object();
  body["id"] = toStd(contentId);
  body["team_id"] = toStd(teamKey);
  body["time_stamp"] = timeAsHeld(time);
  body["permissions"] = permissions;
  co_await _http.put(QLatin1String("/content/permission"), std::move(body));
}

QCoro::Task<> ContentApi::deleteContent(QString contentId, QString teamKey) {
  const Query query{{QLatin1String("team_id"), teamKey}};
  // The id travels in the path and goes through the same check as in getContent; an empty one
  // never becomes a deletion on "/content/".
  co_await _http.del(recordPath(contentId), std::nullopt, query);
}

QCoro::Task<> ContentApi::createAppreciate(QString contentId, QDateTime contentTime, QString teamKey) {
  Json body = Json::object();
  body["content_id"] = toStd(contentId);
  body["team_id"] = toStd(teamKey);
  body["content_time_stamp"] = timeAsHeld(contentTime);
  co_await _http.post(QLatin1String("/appreciate"), std::move(body));
}

QCoro::Task<> ContentApi::deleteAppreciate(QString contentId, QDateTime contentTime, QString teamKey) {
  Query query{{QLatin1String("content_id"), contentId}, {QLatin1String("team_id"), teamKey}};
  // A query value cannot be null as in the body of createAppreciate, so an invalid time goes out
  // as empty text. A valid one keeps its milliseconds and is not converted to UTC; a local time is
  // therefore written without an offset.
  query.append({QLatin1String("content_time_stamp"),
                contentTime.isValid() ? contentTime.toString(Qt::ISODateWithMs) : QString()});
  co_await _http.del(QLatin1String("/appreciate"), std::nullopt, query);
}

QCoro::Task<QMap<QString, qint64>> ContentApi::activity(QStringList contentIds) {
  if (contentIds.isEmpty()) co_return QMap<QString, qint64>{};
  const QString path = QLatin1String("/content/activity");
  // All ids share one parameter, so "a" and "b" travel as "a,b"; an id with a comma in it would
  // read as two.
  const Query query{{QLatin1String("ids"), contentIds.join(u',')}};
  Json answer = co_await _http.get(path, query);
  co_return readAnswer(path, [&] { return parseActivity(answer); });
}

// Carries both comment listings, which differ only in the path and in the name of the id
// parameter. idKey is a bare pointer that is not copied on entry, so pass a string literal.
QCoro::Task<CommentPage> ContentApi::_commentPage(QString path, const char* idKey, QString id,
                                                  std::optional<QString> pageState) {
  Query query{{QString::fromLatin1(idKey), id}};
  // An empty page state is the same as none and asks for the start of the list.
  if (pageState && !pageState->isEmpty()) query.append({QLatin1String("page_state"), *pageState});
  Json answer = co_await _http.get(path, query);
  co_return readAnswer(path, [&] { return parseCommentPage(answer); });
}

QCoro::Task<CommentPage> ContentApi::topComments(QString contentId, std::optional<QString> pageState) {
  // Not a coroutine itself: it moves its arguments into _commentPage and returns that task, so
  // nothing here has to survive a wait.
  return _commentPage(QLatin1String("/comment/top"), "content_id", std::move(contentId),
                      std::move(pageState));
}

QCoro::Task<CommentPage> ContentApi::commentReplies(QString rootId, std::optional<QString> pageState) {
  return _commentPage(QLatin1String("/comment/replies"), "root_id", std::move(rootId), std::move(pageState));
}

QCoro::Task<Json> ContentApi::createComment(QString comment, QString contentId,
                                            std::optional<QString> replyCommentId,
                                            std::optional<QString> replyUserId,
                                            std::optional<QString> rootCommentId) {
  Json body = Json::object();
  body["content_id"] = toStd(contentId);
  body["comment"] = toStd(comment);
  // Each reply field is sent when it is set, even if empty; a plain comment must pass nullopt for
  // all three.
  if (replyUserId) body["reply_user_id"] = toStd(*replyUserId);
  if (replyCommentId) body["reply_comment_id"] = toStd(*replyCommentId);
  if (rootCommentId) body["root_comment_id"] = toStd(*rootCommentId);
  Json answer = co_await _http.post(QLatin1String("/comment"), std::move(body));
  // As in createContent, the raw answer is returned only when it is an object.
  if (!answer.is_object())
    throwUnreadableAnswer(QLatin1String("/comment"), JsonReadError(QLatin1String("expected an object")));
  co_return answer;
}

QCoro::Task<> ContentApi::deleteComment(std::optional<QString> commentCreatedTime,
                                        std::optional<QString> contentCreatedTime, QString contentId,
                                        QString commentId, QString teamId,
                                        std::optional<QString> toCommentId) {
  Query query{{QLatin1String("content_id"), contentId}, {QLatin1String("id"), commentId}};
  if (toCommentId) query.append({QLatin1String("to_comment_id"), *toCommentId});
  query.append({QLatin1String("team_id"), teamId});
  // An unknown time leaves its parameter out altogether, unlike deleteAppreciate, which sends an
  // empty one.
  if (contentCreatedTime) query.append({QLatin1String("content_created_time"), *contentCreatedTime});
  if (commentCreatedTime) query.append({QLatin1String("comment_created_time"), *commentCreatedTime});
  co_await _http.del(QLatin1String("/comment"), std::nullopt, query);
}

ContentApi& contentApiProvider(RootScope& scope) {
  return scope.provide<ContentApi>([&] {
    return new ContentApi(authHttpProvider(scope), snapshotStoreProvider(scope), scope.platform().clock);
  });
}

}  // namespace quarn
