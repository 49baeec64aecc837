/*
 * Shortens text by UTF-16 length, with cutWithEllipsis leaving the cut to cutUnits.
 */
#include "footprint_text.h"

namespace quarn::footprint {

QString cutUnits(const QString& text, qsizetype units) {
  if (text.size() <= units) return text;
  qsizetype n = units;
  if (n > 0 && text.at(n - 1).isHighSurrogate()) --n;
  return text.left(n);
}

QString cutWithEllipsis(const QString& text, qsizetype units) {
  if (text.size() <= units) return text;
  // The ellipsis comes on top, so the result may reach units + 1.
  return cutUnits(text, units) + QChar(0x2026);
}

}  // namespace quarn::footprint
