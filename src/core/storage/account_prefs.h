#pragma once

#include "core/auth/auth_storage.h"

#include <memory>

namespace quarn {

class PrefsStore;
class RootScope;

// Preference keys that belong to the signed-in user: the key, ":" and the user id (the key
// unchanged while nobody is signed in).
class AccountPrefs {
 public:
  explicit AccountPrefs(AuthStorage storage);

  QCoro::Task<QString> scopedKey(QString key);
  // The text under the account's key; a value found only under the unscoped key is moved to
  // the account's key on this first read.
  QCoro::Task<std::optional<QString>> readStringMigrating(std::shared_ptr<PrefsStore> prefs, QString key);

 private:
  AuthStorage _storage;
};

// The signed-in user's id from the token store; "" when none is stored or the store fails.
QCoro::Task<QString> signedInUserId(AuthStorage storage);

AccountPrefs& accountPrefsProvider(RootScope& scope);

}  // namespace quarn
