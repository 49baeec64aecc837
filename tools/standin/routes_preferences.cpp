// "/user/preferences" of the stand-in: one stored object per account (the "sub" of the bearer
// token), kept while the stand-in runs; a PUT merges the flags it carries.
#include "standin.h"

#include <QHash>

#include <memory>

namespace quarn::standin {

using quarn::test::FakeRequest;
using quarn::test::FakeResponse;
using quarn::test::Json;

namespace {

// The starting values of an account; "user_id" stays fixed, as the PUT handler does not write it.
Json defaults(const QString& userId) {
  return {{"user_id", userId.toStdString()}, {"notification", true},
          {"like_reminder", true},           {"comment_reminder", true},
          {"follow_message_reminder", true}, {"is_always_on_top", false},
          {"is_close_in_hide", true},        {"is_switch_effect", true}};
}

}  // namespace

std::optional<QString> bearerAccount(const FakeRequest& request) {
  const std::optional<QByteArray> header = request.header("authorization");
  // The match is case-sensitive and includes the space, which makes the seven characters that
  // mid(7) cuts off.
  if (!header || !header->startsWith("Bearer ")) return std::nullopt;
  return tokenAccount(header->mid(7));
}

// Reads the account from the middle part of a three-part token, such as accessToken builds. Only
// "sub" is looked at, and it must be a string.
std::optional<QString> tokenAccount(const QByteArray& token) {
  const QList<QByteArray> parts = token.split('.');
  if (parts.size() != 3) return std::nullopt;
  const QByteArray payload =
      QByteArray::fromBase64(parts[1], QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
  // With exceptions turned off, malformed text gives a discarded value, which is not an object and
  // so ends in nullopt below.
  const Json claims = Json::parse(payload.toStdString(), nullptr, false);
  if (!claims.is_object() || !claims.contains("sub") || !claims["sub"].is_string()) return std::nullopt;
  return QString::fromStdString(claims["sub"].get<std::string>());
}

void installPreferencesRoutes(quarn::test::FakeService& service) {
  // Both handlers hold this map through the copied lambda, so a GET sees what an earlier PUT
  // stored. Installing the routes again starts with an empty map.
  auto accounts = std::make_shared<QHash<QString, Json>>();
  const QString path = QStringLiteral("/api/v1/user/preferences");
  // Finds the account's object or inserts the defaults on first use. The explicit reference return
  // matters: a copy would lose the changes PUT makes. Use the reference before another account is
  // inserted, as growth of the hash can move its values.
  auto stored = [accounts](const QString& user) -> Json& {
    auto it = accounts->find(user);
    if (it == accounts->end()) it = accounts->insert(user, defaults(user));
    return *it;
  };
  service.on(QStringLiteral("GET"), path, [stored](const FakeRequest& request) {
    const std::optional<QString> user = bearerAccount(request);
    if (!user) return FakeResponse::error(401, 401, QStringLiteral("unauthorized"));
    return FakeResponse::ok(stored(*user));
  });
  service.on(QStringLiteral("PUT"), path, [stored](const FakeRequest& request) {
    const std::optional<QString> user = bearerAccount(request);
    if (!user) return FakeResponse::error(401, 401, QStringLiteral("unauthorized"));
    const Json body = request.json();
    if (!body.is_object()) return FakeResponse::error(400, 400, QStringLiteral("invalid_body"));
    Json& prefs = stored(*user);
    // Only these three flags can be changed; other keys in the body are ignored, and a flag left
    // out keeps its value.
    for (const char* key : {"is_always_on_top", "is_close_in_hide", "is_switch_effect"}) {
      if (!body.contains(key)) continue;
      if (!body[key].is_boolean())
        return FakeResponse::error(400, 400, QStringLiteral("invalid_preferences"));
      prefs[key] = body[key];
    }
    // Returns the whole object, including the flags the request did not mention.
    return FakeResponse::ok(prefs);
  });
}

}  // namespace quarn::standin
