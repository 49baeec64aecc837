/*
 * Copies a matter field by field into a map for QML and back, using the same keys in both
 * directions. A field added to one function has to be added to the other, or it is lost on the
 * round trip.
 */
#include "focus_matter_variant.h"

namespace quarn {

QVariantMap focusMatterToVariant(const SpaceMatter& m) {
  QVariantMap map{{QStringLiteral("id"), m.id},
                  {QStringLiteral("teamId"), m.teamId},
                  {QStringLiteral("userId"), m.userId},
                  {QStringLiteral("title"), m.title},
                  {QStringLiteral("kind"), m.kind},
                  {QStringLiteral("userName"), m.userName},
                  {QStringLiteral("participateCount"), m.participateCount}};
  // The key is left out when there is no time, and a missing key leaves the field unset on the way
  // back.
  if (m.createdTime) map.insert(QStringLiteral("createdTime"), *m.createdTime);
  return map;
}

SpaceMatter focusMatterFromVariant(const QVariantMap& map) {
  SpaceMatter m;
  // Missing keys give empty strings and zeros, so an empty map yields a matter with an empty id.
  m.id = map.value(QStringLiteral("id")).toString();
  m.teamId = map.value(QStringLiteral("teamId")).toString();
  m.userId = map.value(QStringLiteral("userId")).toString();
  m.title = map.value(QStringLiteral("title")).toString();
  m.kind = map.value(QStringLiteral("kind")).toInt();
  m.userName = map.value(QStringLiteral("userName")).toString();
  m.participateCount = map.value(QStringLiteral("participateCount")).toInt();
  const QDateTime created = map.value(QStringLiteral("createdTime")).toDateTime();
  if (created.isValid()) m.createdTime = created;
  return m;
}

}  // namespace quarn
