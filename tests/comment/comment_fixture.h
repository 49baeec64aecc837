#pragma once

// A client scope over the loopback fake service with a signed-in user, and JSON builders for
// comments and pages.
#include "../records/service_fixture.h"
#include "features/user/user_info_controller.h"

#include <QDateTime>

namespace quarn::test {

inline const QString kApi = QStringLiteral("/api/v1");

// Makes `userId` the signed-in user of the fixture's scope (tokens and the fetched user).
inline void signIn(ServiceFixture& s, const QString& userId) {
  s.tp.secureStore->values[QStringLiteral("user_id")] = userId;
  s.fake.on("GET", kApi + "/user/me", [userId](const FakeRequest&) {
    Json me = Json::object();
    me["id"] = userId.toStdString();
    me["nickname"] = ("Me " + userId).toStdString();
    return FakeResponse::ok(me);
  });
  await(userInfoProvider(*s.scope).fetch());
}

inline Json commentJson(const QString& id, const QString& user, const QString& text,
                        const std::optional<QDateTime>& created = std::nullopt, int replyCount = 0,
                        const QString& replyCommentId = QString()) {
  Json c = Json::object();
  c["id"] = id.toStdString();
  c["user_id"] = user.toStdString();
  c["comment"] = text.toStdString();
  c["reply_count"] = replyCount;
  c["reply_comment_id"] = replyCommentId.toStdString();
  c["user_nickname"] = ("N-" + user).toStdString();
  if (created) c["created_time"] = created->toUTC().toString(Qt::ISODateWithMs).toStdString();
  return c;
}

// A page answer of `items` from `offset`, `size` long; the cursor is "p<next offset>" while more follow.
inline Json pageJson(const QList<Json>& items, int offset, int size) {
  Json list = Json::array();
  for (int i = offset; i < std::min<int>(offset + size, items.size()); ++i) list.push_back(items[i]);
  Json page = Json::object();
  page["comments"] = list;
  if (offset + size < items.size())
    page["next_page_state"] = ("p" + QString::number(offset + size)).toStdString();
  return page;
}

inline int offsetOf(const FakeRequest& r) {
  const QString cursor = r.queryValue(QStringLiteral("page_state"));
  return cursor.isEmpty() ? 0 : cursor.mid(1).toInt();
}

}  // namespace quarn::test
