#pragma once

#include "core/auth/auth_storage.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace quarn {

class RootScope;

// Small JSON snapshots of what the service last answered, per signed-in user: one file
// "<key>.json" holding {"v": 1, "data": value} in <application support>/snapshots/<user id>.
// No call ever fails to its caller. The user id and the key become part of a file name only
// when they are plain names (letters, digits, "_" and "-"); otherwise the snapshot is skipped.
// Files are made and written on one worker, one write after another, so a big snapshot never
// holds up the caller's thread; a later write of a key always wins over an earlier one.
class SnapshotStore {
 public:
  SnapshotStore(AuthStorage storage, QString appSupportFolder);

  // Stores `value`, replacing the earlier file whole; failures are ignored. The task ends once
  // the file is written; a caller that does not wait loses nothing, as reads wait for it.
  QCoro::Task<void> write(QString key, nlohmann::ordered_json value);
  // The same for a value the caller goes on reading: the worker only reads it, and lets it go
  // there when it holds the last reference.
  QCoro::Task<void> write(QString key, std::shared_ptr<const nlohmann::ordered_json> value);
  // The stored value, after the writes of `key` begun so far; none when missing, unreadable or
  // of another format version.
  QCoro::Task<std::optional<nlohmann::ordered_json>> read(QString key);
  // Ends once every write begun so far has been written or has failed.
  QCoro::Task<void> flushed();
  // Deletes the signed-in user's snapshot folder, after the writes begun so far.
  QCoro::Task<void> clear();
  // Whether some user's snapshot folder is on disk, read without the secure store: a sign-out
  // clears the signed-in user's folder, so the last run most likely ended signed in.
  bool holdsAnyUser() const;

  static bool isSafeName(const QString& name);

 private:
  // The signed-in user's folder, or "" when there is none or its id is not a plain name. Takes
  // copies, as a read may go on after the store is gone.
  static QCoro::Task<QString> _folder(AuthStorage storage, QString root);

  struct Writes;

  AuthStorage _storage;
  QString _root;
  std::shared_ptr<Writes> _writes;
};

SnapshotStore& snapshotStoreProvider(RootScope& scope);

}  // namespace quarn
