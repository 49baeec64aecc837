#pragma once

// Stand-in for the joined-spaces member type until the holders of the watched space land; the
// real `UserDto` replaces this header.
#include "shared/models/file_info.h"

#include <QHash>
#include <QString>

namespace quarn {

// One member of the watched space as shown: user id, display name, avatar.
struct UserDto {
  QString userId;
  QString displayName;
  FileInfo avatar;
  bool operator==(const UserDto&) const = default;
};

}  // namespace quarn
