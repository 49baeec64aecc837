/*
 * Selects the records created within a goal's period, or returns the list unfiltered if either
 * date is missing or invalid.
 */
#include "goal_period.h"

namespace quarn {

QList<ContentInfo> goalPeriodRecords(const QList<ContentInfo>& records, const QString& goalId,
                                     const std::optional<QDateTime>& start,
                                     const std::optional<QDateTime>& end) {
  if (!start || !end || !start->isValid() || !end->isValid()) return records;
  const QDateTime from(start->toLocalTime().date(), QTime(0, 0));
  // The period covers whole local days: an end of 08:00 on the 3rd still admits a record created
  // at 22:00 that day.
  const QDateTime to(end->toLocalTime().date(), QTime(23, 59, 59, 999));
  QList<ContentInfo> out;
  for (const ContentInfo& r : records) {
    if (!goalId.isEmpty() && r.id == goalId) continue;
    if (r.recordType == 2 || (r.okrFrom && r.okrTo)) continue;
    if (!r.createdTime) continue;
    const QDateTime created = r.createdTime->toLocalTime();
    if (created < from || created > to) continue;
    out.append(r);
  }
  return out;
}

}  // namespace quarn
