/*
 * Converts a record between the service's JSON and ContentInfo, and supplies the fallback texts
 * for its author and visibility. Plain keys go through the jsonread helpers, files and counts
 * through modeljson. Card data, vote counts and the deadline have readers of their own here, which
 * turn a badly shaped value into an empty one instead of throwing. Author fields may arrive under
 * either of two keys. Writing covers fewer fields than reading, so toJson followed by fromJson
 * does not restore a full record.
 */
#include "content_info.h"

#include "l10n/app_localizations.h"
#include "model_json.h"
#include "shared/util/bounded_json.h"

namespace quarn {

namespace {

using namespace jsonread;

// block_data: an object is copied; a non-blank text is decoded and kept when it is an object;
// anything else (and any decoding failure) gives an empty map.
Json readBlockData(const Json& json) {
  const Json* v = find(json, "block_data");
  if (!v) return Json::object();
  if (v->is_object()) return *v;
  if (!v->is_string()) return Json::object();
  const std::string text = v->get<std::string>();
  // A blank text would end in the same empty map after a failed decode; testing for it first saves
  // the parse.
  if (QString::fromStdString(text).trimmed().isEmpty()) return Json::object();
  std::optional<Json> decoded = parseBoundedJson(text);
  if (!decoded || !decoded->is_object()) return Json::object();
  // The optional is local, so its object is moved out rather than copied.
  return std::move(*decoded);
}

// No value means that the record brought no usable "vote_counts"; an empty map means an object
// without options. An entry that is not a number stays in the map as 0: {"a": 2, "b": "x"} gives a
// → 2 and b → 0.
std::optional<QMap<QString, qint64>> readVoteCounts(const Json& json) {
  const Json* v = find(json, "vote_counts");
  if (!v || !v->is_object()) return std::nullopt;
  QMap<QString, qint64> counts;
  for (auto it = v->begin(); it != v->end(); ++it)
    counts.insert(QString::fromStdString(it.key()), it.value().is_number() ? truncated(it.value()) : 0);
  return counts;
}

// A deadline before 2001 (judged in UTC) is the service's way of saying none.
std::optional<QDateTime> readMatterDeadline(const Json& json) {
  const Json* v = find(json, "matter_deadline");
  if (!v || !v->is_string()) return std::nullopt;
  const std::optional<QDateTime> parsed = parseIsoDate(toQString(*v).trimmed());
  // The year is judged after conversion, so the zone of the text cannot shift the limit:
  // 2001-01-01T00:30 at +02:00 is still 2000 in UTC and gives none. The time returned is the one
  // parsed, not its UTC form.
  if (!parsed || parsed->toUTC().date().year() < 2001) return std::nullopt;
  return parsed;
}

// The first key, else the second when the first is missing or null.
const char* firstPresent(const Json& json, const char* key, const char* fallback) {
  // Presence alone decides, not content: an empty "user_name" is still chosen over a filled
  // "name".
  return find(json, key) ? key : fallback;
}

}  // namespace

ContentInfo ContentInfo::fromJson(const Json& json) {
  // Checked before the first key is read, so a list or bare value fails with an error about the
  // record itself.
  if (!json.is_object())
    throw JsonReadError(QStringLiteral("record: expected object, got %1").arg(json.type_name()));
  ContentInfo c;
  c.id = text(json, "id");
  c.userId = text(json, "user_id");
  c.teamId = text(json, "team_id");
  c.title = text(json, "title");
  c.content = text(json, "content");
  c.cover = modeljson::file(json, "cover");
  c.files = modeljson::files(json, "files");
  c.fileType = modeljson::clampToInt(number(json, "file_type"));
  c.recordType = modeljson::clampToInt(integer(json, "record_type"));
  c.permissions = modeljson::clampToInt(integer(json, "permissions"));
  c.appreciateCount = modeljson::clampToInt(integer(json, "appreciate_count"));
  c.commentCount = modeljson::clampToInt(integer(json, "comment_count"));
  c.okrFrom = date(json, "okr_from");
  c.okrTo = date(json, "okr_to");
  c.isDeleted = boolean(json, "is_deleted");
  c.createdTime = date(json, "created_time");
  c.updatedTime = date(json, "updated_time");
  c.blockType = modeljson::clampToInt(number(json, "block_type"));
  c.blockData = readBlockData(json);
  c.joinable = exactTrue(json, "joinable");
  c.matterKind = modeljson::clampToInt(number(json, "matter_kind"));
  c.matterDeadline = readMatterDeadline(json);
  c.participateCount = modeljson::clampToInt(number(json, "participate_count"));
  c.matterLastName = textForm(json, "matter_last_name");
  c.matterLastText = textForm(json, "matter_last_text");
  c.viewerLiked = exactTrue(json, "viewer_liked");
  c.voteCounts = readVoteCounts(json);
  c.voteMine = textForm(json, "vote_mine");
  c.userName = text(json, firstPresent(json, "user_name", "name"));
  c.userNickname = text(json, firstPresent(json, "user_nickname", "nick_name"));
  c.userAvatar = modeljson::file(json, firstPresent(json, "user_avatar", "avatar"));
  return c;
}

// Each key is written even when its field is empty, with null for an unset time. Fields left out
// come back as their defaults when the result is read again.
Json ContentInfo::toJson() const {
  Json j = Json::object();
  j["id"] = toStd(id);
  j["user_id"] = toStd(userId);
  j["team_id"] = toStd(teamId);
  j["title"] = toStd(title);
  j["content"] = toStd(content);
  j["cover"] = cover.toJson();
  j["files"] = modeljson::filesJson(files);
  j["file_type"] = fileType;
  j["record_type"] = recordType;
  j["permissions"] = permissions;
  j["appreciate_count"] = appreciateCount;
  j["comment_count"] = commentCount;
  j["okr_from"] = modeljson::isoOrNull(okrFrom);
  j["okr_to"] = modeljson::isoOrNull(okrTo);
  j["is_deleted"] = isDeleted;
  j["created_time"] = modeljson::isoOrNull(createdTime);
  j["updated_time"] = modeljson::isoOrNull(updatedTime);
  return j;
}

// Tests for empty, not blank, so a nickname made of spaces is still returned.
QString ContentInfo::displayName() const {
  if (!userNickname.isEmpty()) return userNickname;
  if (!userName.isEmpty()) return userName;
  return tr2(QStringLiteral("User"), QStringLiteral("用户"));
}

// Any code other than 1 and 2 takes the default, so an unknown 7 reads the same as 0.
QString visibilityName(int permissions) {
  switch (permissions) {
    case 1:
      return tr2(QStringLiteral("Space members only"), QStringLiteral("仅空间成员"));
    case 2:
      return tr2(QStringLiteral("Only me"), QStringLiteral("仅自己"));
    default:
      return tr2(QStringLiteral("Visible to everyone"), QStringLiteral("所有人可见"));
  }
}

}  // namespace quarn
