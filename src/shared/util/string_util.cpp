/*
 * Masks the middle of 11-character texts: "12345678901" becomes "123****8901".
 */
#include "shared/util/string_util.h"

namespace quarn {

QString StringUtil::formatMobile(const QString& text) {
  if (text.size() != 11) return text;
  return text.left(3) + QStringLiteral("****") + text.mid(7);
}

}  // namespace quarn
