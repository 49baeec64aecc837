#pragma once

#include "core/auth/auth_storage.h"

#include <nlohmann/json.hpp>

namespace quarn {

class RootScope;

// Small JSON snapshots of what the service last answered, per signed-in user: one file
// "<key>.json" holding {"v": 1, "data": value} in <application support>/snapshots/<user id>.
// No call ever fails to its caller. The user id and the key become part of a file name only
// when they are plain names (letters, digits, "_" and "-"); otherwise the snapshot is skipped.
class SnapshotStore {
 public:
  SnapshotStore(AuthStorage storage, QString appSupportFolder);

  // Stores `value`, replacing the earlier file whole; failures are ignored.
  QCoro::Task<void> write(QString key, nlohmann::ordered_json value);
  // The stored value; none when missing, unreadable or of another format version.
  QCoro::Task<std::optional<nlohmann::ordered_json>> read(QString key);
  // Deletes the signed-in user's snapshot folder.
  QCoro::Task<void> clear();
  // Whether some user's snapshot folder is on disk, read without the secure store: a sign-out
  // clears the signed-in user's folder, so the last run most likely ended signed in.
  bool holdsAnyUser() const;

  static bool isSafeName(const QString& name);

 private:
  // The signed-in user's folder, or "" when there is none or its id is not a plain name.
  QCoro::Task<QString> _folder();

  AuthStorage _storage;
  QString _root;
};

SnapshotStore& snapshotStoreProvider(RootScope& scope);

}  // namespace quarn
