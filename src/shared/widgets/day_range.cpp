/*
 * Keeps a picker's opening day inside its span and tests days against that span, both ends
 * included.
 */
#include "shared/widgets/day_range.h"

#include <algorithm>

namespace quarn {

DayRange DayRange::around(QDate first, QDate wanted, QDate last) {
  // std::clamp needs its bounds in order, so a reversed span shrinks to the single day `first`.
  if (last < first) last = first;
  return {first, std::clamp(wanted.isValid() ? wanted : first, first, last), last};
}

bool DayRange::contains(QDate day) const {
  return day.isValid() && day >= first && day <= last;
}

QVariantMap DayRange::toVariantMap() const {
  const QString f = QStringLiteral("yyyy-MM-dd");
  return {{QStringLiteral("first"), first.toString(f)},
          {QStringLiteral("initial"), initial.toString(f)},
          {QStringLiteral("last"), last.toString(f)}};
}

}  // namespace quarn
