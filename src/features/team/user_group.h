#pragma once

#include "shared/util/json_reader.h"

#include <QString>

namespace quarn {

// A member group of a space.
struct UserGroup {
  QString id;
  QString name;

  // Both keys by their text form, "" when absent; other keys are ignored.
  static UserGroup fromJson(const Json& json);

  bool operator==(const UserGroup&) const = default;
};

}  // namespace quarn
