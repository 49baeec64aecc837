/*
 * Ties preference keys to the signed-in user and, on a first read, moves a value from the plain
 * key to the account's own. Each call reads the user id afresh, so a change of user counts from
 * the next call.
 */
#include "core/storage/account_prefs.h"

#include "core/http/http_providers.h"
#include "core/platform/stores.h"
#include "core/state/root_scope.h"

namespace quarn {

QCoro::Task<QString> signedInUserId(AuthStorage storage) {
  try {
    co_return (co_await storage.readUserId()).value_or(QString());
  } catch (const StoreError&) {
    co_return QString();
  }
}

AccountPrefs::AccountPrefs(AuthStorage storage) : _storage(std::move(storage)) {}

QCoro::Task<QString> AccountPrefs::scopedKey(QString key) {
  const QString userId = co_await signedInUserId(_storage);
  // Key "theme" of user "42" gives "theme:42".
  co_return userId.isEmpty() ? key : key + u':' + userId;
}

QCoro::Task<std::optional<QString>> AccountPrefs::readStringMigrating(std::shared_ptr<PrefsStore> prefs,
                                                                      QString key) {
  const QString scoped = co_await scopedKey(key);
  if (std::optional<QString> stored = prefs->value(scoped)) co_return stored;
  // With nobody signed in both keys are equal, so this repeats the lookup above and nothing is
  // moved below.
  std::optional<QString> legacy = prefs->value(key);
  if (!legacy) co_return std::nullopt;
  // Only drop the old key once the value is safely under the new one.
  if (scoped != key && prefs->setValue(scoped, *legacy)) prefs->remove(key);
  co_return legacy;
}

AccountPrefs& accountPrefsProvider(RootScope& scope) {
  return scope.provide<AccountPrefs>([&] { return new AccountPrefs(authStorageProvider(scope)); });
}

}  // namespace quarn
