#pragma once

#include "core/platform/stores.h"

#include <memory>

namespace quarn {

class RootScope;

// The account's tokens in the secure store, under profile-scoped keys "access_token",
// "refresh_token" and "user_id". Holds no state of its own; every call may throw StoreError.
class AuthStorage {
 public:
  explicit AuthStorage(std::shared_ptr<SecureStore> store);

  QCoro::Task<std::optional<QString>> readAccess();
  QCoro::Task<std::optional<QString>> readRefresh();
  QCoro::Task<std::optional<QString>> readUserId();

  // Writes the access token, then the refresh token, then the user id when it is given and
  // non-empty (otherwise the stored one stays).
  QCoro::Task<void> writeTokens(QString access, QString refresh,
                                std::optional<QString> userId = std::nullopt);
  // Deletes the access token, the refresh token and the user id, in this order.
  QCoro::Task<void> clear();

  static QString accessKey();
  static QString refreshKey();
  static QString userIdKey();

 private:
  std::shared_ptr<SecureStore> _store;
};

}  // namespace quarn
