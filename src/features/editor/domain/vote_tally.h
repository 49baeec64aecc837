#pragma once

#include "shared/util/json_reader.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace quarn {

// The result of one vote record.
struct VoteTally {
  QMap<QString, qint64> counts;  // option key → votes
  qint64 total = 0;
  QString mine;  // "" while the viewer has not voted
  bool closed = false;
  std::optional<QDateTime> deadline;
  QStringList winners;

  // Anything that is not an object reads as an empty tally; a count that is not a number, or a
  // "total" that is not a number, throws JsonReadError.
  static VoteTally fromJson(const Json& json);

  bool operator==(const VoteTally&) const = default;
};

}  // namespace quarn
