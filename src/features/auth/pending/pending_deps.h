/*
 * Declares the user record, the observable holder of the current user, and the stores for tokens
 * and snapshots. Each service is obtained through its provider function, which takes the
 * RootScope. Both stores keep a reference to that scope, so it must outlive them and any of their
 * running tasks.
 */
#pragma once
// TEMPORARY: small stand-ins for teammates' pieces not yet merged (User, UserInfoController,
// AuthStorage, SnapshotStore, the authenticated client). Removed when the real ones land.

#include "core/http/http_client.h"
#include "core/state/holder.h"
#include "shared/models/file_info.h"

#include <QString>

#include <optional>

namespace quarn {

class RootScope;

struct User {
  QString id;
  QString name;
  QString nickname;
  FileInfo avatar;
  static User fromJson(const Json& json);
  QString displayName() const { return nickname.isEmpty() ? name : nickname; }
  bool operator==(const User&) const = default;
};

struct UserInfoState {
  // Empty means no user is known, which is the state reset() returns to.
  std::optional<User> user;
  bool operator==(const UserInfoState&) const = default;
};

class UserInfoController : public Holder<UserInfoState> {
  Q_OBJECT
 public:
  // AuthController::logout() calls this only after the snapshots and tokens have been cleared
  // without an exception.
  void reset() { setState(UserInfoState{}); }
  void setUser(User user) { setState(UserInfoState{std::move(user)}); }
};
UserInfoController& userInfoProvider(RootScope& scope);

class AuthStorage {
 public:
  explicit AuthStorage(RootScope& scope) : _scope(scope) {}
  QCoro::Task<std::optional<QString>> readAccess();
  QCoro::Task<std::optional<QString>> readRefresh();
  // SnapshotStore::clear() derives its folder from this value; without it nothing is deleted.
  QCoro::Task<std::optional<QString>> readUserId();
  QCoro::Task<void> writeTokens(QString access, QString refresh, std::optional<QString> userId);
  QCoro::Task<void> clear();

 private:
  RootScope& _scope;
};
AuthStorage& authStorageProvider(RootScope& scope);

class SnapshotStore {
 public:
  explicit SnapshotStore(RootScope& scope) : _scope(scope) {}
  QCoro::Task<void> clear();

 private:
  RootScope& _scope;
};
SnapshotStore& snapshotStoreProvider(RootScope& scope);

}  // namespace quarn
