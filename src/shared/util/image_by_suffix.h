#pragma once

#include <QFileInfo>
#include <QImageReader>
#include <QString>

namespace quarn {

// Sets `reader` to read `path` by the format its suffix names, without probing the content.
// Probing (and QIcon's or Qt Quick's own loading of a file) loads every image format plugin to
// ask each one; this loads at most the one plugin of that format. False, with `reader` left
// alone, when there is no such file.
inline bool readBySuffix(QImageReader& reader, const QString& path) {
  if (!QFileInfo::exists(path)) return false;
  reader.setFileName(path);
  reader.setFormat(QFileInfo(path).suffix().toLower().toLatin1());
  reader.setAutoDetectImageFormat(false);
  return true;
}

}  // namespace quarn
