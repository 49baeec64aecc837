#pragma once

// Stand-in until the records branch lands the full space model: only what the bridge reads.
#include "shared/util/json_reader.h"

#include <QString>

namespace quarn {

struct Team {
  QString id;
  QString name;
  bool aiFootprintEnabled = false;

  static Team fromJson(const Json& json);
  bool operator==(const Team&) const = default;
};

}  // namespace quarn
