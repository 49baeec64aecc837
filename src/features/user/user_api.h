#pragma once

#include "features/preferences/user_preferences.h"
#include "shared/models/file_info.h"
#include "shared/models/user.h"

#include <qcoro/qcorotask.h>

namespace quarn {

class HttpClient;
class RootScope;

// The user service; failures surface as ApiException (an unreadable answer as JsonReadError).
class UserApi {
 public:
  explicit UserApi(HttpClient& http) : _http(http) {}

  // GET "/user/me"
  QCoro::Task<User> getMe();
  // PUT "/user/me" {"avatar": file}; the answer is not read.
  QCoro::Task<void> updateMe(FileInfo avatar);
  // GET "/user/preferences"
  QCoro::Task<UserPreferences> getPreferences();
  // PUT "/user/preferences" with only the flags given; the answer is not read.
  QCoro::Task<void> updatePreferences(PreferencesUpdate flags);

 private:
  HttpClient& _http;
};

UserApi& userApiProvider(RootScope& scope);

}  // namespace quarn
