#pragma once

#include "shared/util/json_reader.h"

#include <QMetaType>
#include <QString>

namespace quarn {

// A stored file (avatar, image, video cover, attachment).
struct FileInfo {
  QString id;
  QString storageFileName;
  QString fileName;
  QString domain;
  QString basePath;
  QString suffix;
  qint64 fileSize = 0;
  QString contentType;

  // Reads the eight keys; a present value of the wrong kind throws JsonReadError.
  static FileInfo fromJson(const Json& json);
  // Writes all eight keys, always, in order.
  Json toJson() const;
  // domain + "/" + basePath when both are non-empty, else "".
  QString url() const;
  bool isEmpty() const { return *this == FileInfo{}; }

  bool operator==(const FileInfo&) const = default;
};

}  // namespace quarn

Q_DECLARE_METATYPE(quarn::FileInfo)
