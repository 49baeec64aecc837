#pragma once

#include "shared/util/json_reader.h"

#include <QMetaType>
#include <QObject>
#include <QString>

namespace quarn {

// A stored file (avatar, image, video cover, attachment).
struct FileInfo {
  Q_GADGET
  // Read-only in QML (`file.url`, `file.fileName`, ...).
  Q_PROPERTY(QString id MEMBER id)
  Q_PROPERTY(QString storageFileName MEMBER storageFileName)
  Q_PROPERTY(QString fileName MEMBER fileName)
  Q_PROPERTY(QString domain MEMBER domain)
  Q_PROPERTY(QString basePath MEMBER basePath)
  Q_PROPERTY(QString suffix MEMBER suffix)
  Q_PROPERTY(qint64 fileSize MEMBER fileSize)
  Q_PROPERTY(QString contentType MEMBER contentType)
  Q_PROPERTY(QString url READ url)

 public:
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
