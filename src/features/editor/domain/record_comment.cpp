/*
 * Converts a comment between the service's JSON and Comment. The body is accepted under two keys
 * but written under one of them, "comment", which fromJson also reads, so the text survives a
 * round trip.
 */
#include "record_comment.h"

#include "model_json.h"

namespace quarn {

Comment Comment::fromJson(const Json& json) {
  using namespace jsonread;
  if (!json.is_object())
    throw JsonReadError(QStringLiteral("comment: expected object, got %1").arg(json.type_name()));
  Comment c;
  c.id = text(json, "id");
  c.contentId = text(json, "content_id");
  c.userId = text(json, "user_id");
  // "content" wins when both keys are there; "comment" is read when "content" is missing or null.
  c.comment = text(json, find(json, "content") ? "content" : "comment");
  c.replyUserId = text(json, "reply_user_id");
  c.replyCommentId = text(json, "reply_comment_id");
  c.userName = text(json, "user_name");
  c.userNickname = text(json, "user_nickname");
  c.userAvatar = modeljson::file(json, "user_avatar");
  c.rootCommentId = text(json, "root_comment_id");
  // The count is read in 64 bits and clamped, so an oversized one stops at the int limit.
  c.replyCount = modeljson::clampToInt(numberStrict(json, "reply_count"));
  c.files = modeljson::files(json, "files");
  c.createdTime = date(json, "created_time");
  return c;
}

Json Comment::toJson() const {
  Json j = Json::object();
  j["id"] = toStd(id);
  j["content_id"] = toStd(contentId);
  j["user_id"] = toStd(userId);
  j["comment"] = toStd(comment);
  j["reply_user_id"] = toStd(replyUserId);
  j["reply_comment_id"] = toStd(replyCommentId);
  j["root_comment_id"] = toStd(rootCommentId);
  j["reply_count"] = replyCount;
  j["files"] = modeljson::filesJson(files);
  j["created_time"] = modeljson::isoOrNull(createdTime);
  return j;
}

}  // namespace quarn
