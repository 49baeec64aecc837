#pragma once

#include <QString>

namespace quarn {

// The run profile chosen by QUARN_PROFILE; it keeps side-by-side copies of the client apart.
class AppProfile {
 public:
  // "" for the default profile, else the sanitised profile name (computed once per process).
  static const QString& id();
  static bool isDefault() { return id().isEmpty(); }
  // `key` + "@" + id for a named profile; `key` unchanged for the default profile.
  static QString scoped(const QString& key);
  // " · " + id, or "" for the default profile.
  static QString titleSuffix();

  // The sanitising rule on its own: trim, lower-case, keep [0-9a-z_-], at most 16 characters.
  static QString sanitize(const QString& raw);
  // Test seam: replaces the id for the rest of the process.
  static void setIdForTesting(const QString& id);
};

}  // namespace quarn
