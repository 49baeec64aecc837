#pragma once

#include <QString>

namespace quarn {

// The folders the client reads and writes. Tests point all of them into a temporary folder.
class Folders {
 public:
  virtual ~Folders() = default;
  virtual QString appSupport() const = 0;  // per-user application-support folder
  virtual QString temp() const = 0;        // temporary folder
  virtual QString home() const = 0;        // the user's home folder
};

class SystemFolders final : public Folders {
 public:
  QString appSupport() const override;
  QString temp() const override;
  QString home() const override;
};

}  // namespace quarn
