/*
 * Derives the profile id from the environment on first use, caches it, and adds it to keys and
 * titles unless it is empty.
 */
#include "core/config/app_profile.h"

#include <optional>

namespace quarn {

namespace {
// Unset means not computed yet, which differs from "", the default profile.
std::optional<QString>& storedId() {
  static std::optional<QString> id;
  return id;
}
}  // namespace

QString AppProfile::sanitize(const QString& raw) {
  const QString trimmed = raw.trimmed();
  if (trimmed.isEmpty()) return {};
  const QString lower = trimmed.toLower();
  QString kept;
  for (QChar c : lower) {
    const char16_t u = c.unicode();
    const bool ok = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || u == u'-' || u == u'_';
    if (!ok) continue;
    kept.append(c);
    // Counts kept characters only: " Dev Box#1 " gives "devbox1".
    if (kept.size() == 16) break;
  }
  return kept;
}

const QString& AppProfile::id() {
  auto& id = storedId();
  if (!id) id = sanitize(qEnvironmentVariable("QUARN_PROFILE"));
  return *id;
}

// With the id "dev", "token" becomes "token@dev".
QString AppProfile::scoped(const QString& key) {
  return isDefault() ? key : key + u'@' + id();
}

QString AppProfile::titleSuffix() {
  return isDefault() ? QString() : QStringLiteral(" \u00B7 ") + id();
}

void AppProfile::setIdForTesting(const QString& id) {
  // Stored as given, without `sanitize`.
  storedId() = id;
}

}  // namespace quarn
