/*
 * Reads and writes the signed-in user's profile and preferences over HTTP. The getters turn the
 * JSON answer into a model; the updates wait for their request, so a failure reaches the awaiting
 * caller.
 */
#include "features/user/user_api.h"

#include "core/http/http_client.h"
#include "core/state/root_scope.h"

namespace quarn {

QCoro::Task<User> UserApi::getMe() {
  const Json answer = co_await _http.get(QStringLiteral("/user/me"));
  co_return User::fromJson(answer);
}

// Taken by value, so the coroutine owns its copy whatever the caller does meanwhile.
QCoro::Task<void> UserApi::updateMe(FileInfo avatar) {
  Json body = Json::object();
  body["avatar"] = avatar.toJson();
  co_await _http.put(QStringLiteral("/user/me"), std::move(body));
}

QCoro::Task<UserPreferences> UserApi::getPreferences() {
  const Json answer = co_await _http.get(QStringLiteral("/user/preferences"));
  co_return UserPreferences::fromJson(answer);
}

QCoro::Task<void> UserApi::updatePreferences(PreferencesUpdate flags) {
  Json body = flags.toJson();
  co_await _http.put(QStringLiteral("/user/preferences"), std::move(body));
}

UserApi& userApiProvider(RootScope& scope) {
  return scope.provide<UserApi>([&] { return new UserApi(authHttpProvider(scope)); });
}

}  // namespace quarn
