/*
 * Walks a name one grapheme cluster at a time to find the one an avatar shows, remembering the
 * first in case none qualifies.
 */
#include "shared/widgets/avatar_glyph.h"

#include <QTextBoundaryFinder>

namespace quarn {

namespace {

bool isGlyphCandidate(QStringView cluster) {
  if (cluster.trimmed().isEmpty()) return false;
  // One matching code unit is enough: "e" with a combining accent qualifies, a precomposed "é"
  // does not.
  for (const QChar c : cluster) {
    const char16_t u = c.unicode();
    if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_')
      return true;
    if (u >= 0x4E00 && u <= 0x9FA5) return true;
  }
  return false;
}

}  // namespace

QString avatarGlyph(const QString& name, const QString& fallback) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return fallback;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, trimmed);
  QString first;
  qsizetype start = 0;
  // For "😀 Bob" the emoji is kept in `first`, the space is passed over and "B" is returned.
  for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
    const QStringView cluster = QStringView(trimmed).mid(start, end - start);
    if (first.isEmpty()) first = cluster.toString();
    if (isGlyphCandidate(cluster)) return cluster.toString();
    start = end;
  }
  return first;
}

}  // namespace quarn
