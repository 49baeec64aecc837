/*
 * Passes reads, writes and removals of three values to the secure store under keys scoped by the
 * profile. Steps that belong together are awaited one after another, so an error thrown midway
 * leaves the earlier steps done and the later ones not run.
 */
#include "core/auth/auth_storage.h"

#include "core/config/app_profile.h"

namespace quarn {

AuthStorage::AuthStorage(std::shared_ptr<SecureStore> store) : _store(std::move(store)) {}

QString AuthStorage::accessKey() {
  return AppProfile::scoped(QStringLiteral("access_token"));
}
QString AuthStorage::refreshKey() {
  return AppProfile::scoped(QStringLiteral("refresh_token"));
}
QString AuthStorage::userIdKey() {
  return AppProfile::scoped(QStringLiteral("user_id"));
}

QCoro::Task<std::optional<QString>> AuthStorage::readAccess() {
  return _store->read(accessKey());
}
QCoro::Task<std::optional<QString>> AuthStorage::readRefresh() {
  return _store->read(refreshKey());
}
QCoro::Task<std::optional<QString>> AuthStorage::readUserId() {
  return _store->read(userIdKey());
}

QCoro::Task<void> AuthStorage::writeTokens(QString access, QString refresh, std::optional<QString> userId) {
  // The local copy keeps the store alive while the coroutine is suspended; no member is read after
  // this line.
  const std::shared_ptr<SecureStore> store = _store;
  co_await store->write(accessKey(), access);
  co_await store->write(refreshKey(), refresh);
  if (userId && !userId->isEmpty()) co_await store->write(userIdKey(), *userId);
}

QCoro::Task<void> AuthStorage::clear() {
  const std::shared_ptr<SecureStore> store = _store;
  co_await store->remove(accessKey());
  co_await store->remove(refreshKey());
  co_await store->remove(userIdKey());
}

}  // namespace quarn
