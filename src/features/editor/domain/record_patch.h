#pragma once

#include "content_info.h"

#include <QList>
#include <QString>

#include <functional>

namespace quarn {

// Applies `change` to every record of `records` with the id `recordId`; true when one matched.
inline bool patchRecords(QList<ContentInfo>& records, const QString& recordId,
                         const std::function<void(ContentInfo&)>& change) {
  bool found = false;
  for (ContentInfo& record : records) {
    if (record.id != recordId) continue;
    change(record);
    found = true;
  }
  return found;
}

}  // namespace quarn
