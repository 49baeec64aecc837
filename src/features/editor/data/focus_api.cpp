/*
 * Talks to the service about shared matters and the focus sessions held on them: listing,
 * creating, joining and closing matters, entering and leaving a session, and seeing who is there.
 * Requests are keyed by the matter id that spaceMatters or createFocusMatter hands out. List
 * answers pass through static parsers that skip unusable elements and give an empty list for a
 * wrong outer shape. The object keeps no session state, so callers have to hold on to the id and
 * the end time themselves.
 */
#include "focus_api.h"

#include "answer_reader.h"
#include "core/http/http_client.h"
#include "core/platform/clock.h"
#include "core/state/root_scope.h"
#include "features/editor/domain/model_json.h"

namespace quarn {

namespace {

// The array under `key` of an object answer; nullptr for any other shape.
const Json* arrayIn(const Json& answer, const char* key) {
  const Json* v = jsonread::find(answer, key);
  return v && v->is_array() ? v : nullptr;
}

}  // namespace

// The client is held by reference and has to outlive this object; the clock is shared and stands
// in for direct reads of the system time.
FocusApi::FocusApi(HttpClient& http, std::shared_ptr<Clock> clock) : _http(http), _clock(std::move(clock)) {}

QList<SpaceMatter> FocusApi::parseSpaceMatters(const Json& answer) {
  QList<SpaceMatter> out;
  const Json* matters = arrayIn(answer, "matters");
  if (!matters) return out;
  for (const Json& element : *matters) {
    if (!element.is_object() || jsonread::exactTrue(element, "closed")) continue;
    SpaceMatter m = SpaceMatter::fromJson(element);
    // The id is checked on the parsed matter because every later request needs it; a matter
    // without one could not be joined or closed.
    if (!m.id.isEmpty()) out << std::move(m);
  }
  return out;
}

// The caller supplies the present moment, so all entries of one answer are measured against the
// same instant.
QList<FocusPresent> FocusApi::parsePresent(const Json& answer, const QDateTime& now) {
  QList<FocusPresent> out;
  if (const Json* present = arrayIn(answer, "present"))
    for (const Json& element : *present)
      if (element.is_object()) out << FocusPresent::fromJson(element, now);
  return out;
}

QStringList FocusApi::parseParticipants(const Json& answer) {
  QStringList out;
  if (const Json* list = arrayIn(answer, "participants"))
    for (const Json& element : *list) {
      if (!element.is_object()) continue;
      const QString id = jsonread::textForm(element, "user_id");
      // Order and duplicates stay as the service sent them; only entries without an id are
      // dropped.
      if (!id.isEmpty()) out << id;
    }
  return out;
}

QCoro::Task<QList<SpaceMatter>> FocusApi::spaceMatters(QString teamId) {
  const QString path = QLatin1String("/content/matters");
  const Query query{{QLatin1String("team_id"), teamId}};
  Json answer = co_await _http.get(path, query);
  co_return readAnswer(path, [&] { return parseSpaceMatters(answer); });
}

QCoro::Task<QString> FocusApi::createFocusMatter(QString teamId, QString title) {
  Json body = Json::object();
  body["team_id"] = toStd(teamId);
  // The title goes out as "content", since this body has no "title". The path is the one
  // ContentApi::createContent uses, so the matter is created as an ordinary record with the
  // joinable flag.
  body["content"] = toStd(title);
  body["joinable"] = true;
  body["matter_kind"] = 3;
  body["permissions"] = 1;
  Json answer = co_await _http.post(QLatin1String("/content"), std::move(body));
  // An answer without an id does not throw here, so callers have to check for empty text before
  // using the result as a matter id.
  co_return readAnswer(QLatin1String("/content"), [&] { return jsonread::textForm(answer, "id"); });
}

QCoro::Task<std::optional<QDateTime>> FocusApi::enter(QString matterId, int minutes, QString name) {
  Json body = Json::object();
  body["matter_id"] = toStd(matterId);
  body["name"] = toStd(name);
  body["minutes"] = minutes;
  Json answer = co_await _http.post(QLatin1String("/focus/enter"), std::move(body));
  const Json* until = jsonread::find(answer, "until");
  // A missing, non-text or unparsable "until" gives none and no error: the request itself went
  // through, only the end is unknown.
  if (!until || !until->is_string()) co_return std::nullopt;
  const std::optional<QDateTime> end = jsonread::parseIsoDate(toQString(*until));
  if (!end) co_return std::nullopt;
  // The same instant in the device's zone: an end of 12:30 UTC becomes 14:30 on a device at UTC+2.
  co_return end->toLocalTime();
}

QCoro::Task<> FocusApi::leave(QString matterId) {
  Json body = Json::object();
  body["matter_id"] = toStd(matterId);
  co_await _http.post(QLatin1String("/focus/leave"), std::move(body));
}

QCoro::Task<QList<FocusPresent>> FocusApi::present(QString matterId) {
  const QString path = QLatin1String("/focus/present");
  const Query query{{QLatin1String("matter_id"), matterId}};
  Json answer = co_await _http.get(path, query);
  // Read after the answer has arrived, so the time spent waiting for the network does not make the
  // moment stale.
  const QDateTime now = _clock->now();
  co_return readAnswer(path, [&] { return parsePresent(answer, now); });
}

QCoro::Task<> FocusApi::closeMatter(SpaceMatter matter) {
  Json body = Json::object();
  body["team_id"] = toStd(matter.teamId);
  // Closing names the matter "id", while joining and the participant queries call the same value
  // "content_id".
  body["id"] = toStd(matter.id);
  co_await _http.post(QLatin1String("/content/matter-close"), std::move(body));
}

QCoro::Task<> FocusApi::join(SpaceMatter matter) {
  Json body = Json::object();
  body["content_id"] = toStd(matter.id);
  body["team_id"] = toStd(matter.teamId);
  // A matter without a creation time is sent with the present moment, so the field is always
  // filled, and always in UTC.
  body["content_time_stamp"] = toStd(jsonread::toIsoUtc(matter.createdTime.value_or(_clock->now())));
  co_await _http.post(QLatin1String("/participate"), std::move(body));
}

QCoro::Task<bool> FocusApi::joined(QString matterId) {
  const Query query{{QLatin1String("content_id"), matterId}};
  Json answer = co_await _http.get(QLatin1String("/participate/joined"), query);
  // An answer without a true "joined" reads as not joined, while a failed request still throws.
  co_return jsonread::exactTrue(answer, "joined");
}

QCoro::Task<QStringList> FocusApi::participants(QString matterId) {
  const QString path = QLatin1String("/participate");
  const Query query{{QLatin1String("content_id"), matterId}};
  Json answer = co_await _http.get(path, query);
  // The parser gives bare user ids; names or other details in the entries are not passed on.
  co_return readAnswer(path, [&] { return parseParticipants(answer); });
}

QCoro::Task<Json> FocusApi::matterRecords(QString matterId) {
  const Query query{{QLatin1String("id"), matterId}};
  Json answer = co_await _http.get(QLatin1String("/content/matter-records"), query);
  const Json* records = arrayIn(answer, "records");
  // Returns a copy, because `records` points into the local answer, which ends with this
  // coroutine. Without a usable array the caller gets an empty one, so it can iterate without a
  // check.
  co_return records ? *records : Json::array();
}

FocusApi& focusApiProvider(RootScope& scope) {
  return scope.provide<FocusApi>(
      [&] { return new FocusApi(authHttpProvider(scope), scope.platform().clock); });
}

}  // namespace quarn
