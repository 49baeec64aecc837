#pragma once

#include "core/platform/clock.h"
#include "features/editor/domain/content_info.h"
#include "shared/util/time_util.h"

#include <QList>
#include <QString>

#include <optional>

namespace quarn {

// The latest record of each member of one space, optionally narrowed to one member group.
struct SpaceFeedState {
  QList<ContentInfo> items;  // at most one record per author, in the service's order
  bool loading = false;      // a load for teamId/groupId waits for the service
  QString teamId;
  std::optional<QString> groupId;  // none: the whole space

  // True when the record was created on the current local date of `clock`.
  static bool isToday(const ContentInfo& record, const Clock& clock) {
    return TimeUtil::isToday(record.createdTime, clock.now());
  }
  bool operator==(const SpaceFeedState&) const = default;
};

}  // namespace quarn
