#pragma once

#include "shared/util/json_reader.h"

#include <QDateTime>
#include <QString>

namespace quarn {

// One person present in a focus session.
struct FocusPresent {
  QString userId;
  QString name;     // the name that person entered the session with
  QDateTime until;  // local time

  // "until" is read as ISO-8601 and converted to local time; `now` when missing or unparsable.
  static FocusPresent fromJson(const Json& json, const QDateTime& now);

  bool operator==(const FocusPresent&) const = default;
};

}  // namespace quarn
