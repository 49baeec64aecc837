/*
 * Takes the folders from Qt's standard locations without creating them, so a writer must make sure
 * they exist.
 */
#include "core/platform/folders.h"

#include <QDir>
#include <QStandardPaths>

namespace quarn {

QString SystemFolders::appSupport() const {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  // Without this fallback, paths built on an empty result would start at the root.
  if (dir.isEmpty()) dir = QDir::home().filePath(QStringLiteral(".quarn"));
  return dir;
}

QString SystemFolders::temp() const {
  return QDir::tempPath();
}

QString SystemFolders::home() const {
  return QDir::homePath();
}

}  // namespace quarn
