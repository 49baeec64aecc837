#pragma once

#include "shared/util/json_reader.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quarn {

// An open shared matter of a space: a joinable record seen from the matter side.
struct SpaceMatter {
  QString id;  // the id of the record that started the matter
  QString teamId;
  QString userId;  // the initiator
  QString title;
  int kind = 0;  // matter kind code
  QString userName;
  int participateCount = 0;
  std::optional<QDateTime> createdTime;

  // Reads an entry of the service's matter list ("matter_id" is the id). A "kind" or
  // "participate_count" that is not a number throws JsonReadError.
  static SpaceMatter fromJson(const Json& json);

  bool operator==(const SpaceMatter&) const = default;
};

}  // namespace quarn
