#pragma once

#include "features/editor/domain/content_info.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace quarn {

// The records of a goal's period, in the order received: without both dates all of them;
// otherwise those that are not the goal itself, not goals, have a creation time, and were
// created between the start day's 00:00 and the end day's 23:59:59, local time.
QList<ContentInfo> goalPeriodRecords(const QList<ContentInfo>& records, const QString& goalId,
                                     const std::optional<QDateTime>& start,
                                     const std::optional<QDateTime>& end);

}  // namespace quarn
