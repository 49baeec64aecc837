/*
 * Keeps string preferences in an INI file through a QSettings that exists only after open() has
 * made the folder; until then reads find nothing and writes return false.
 */
#include "core/platform/prefs_store.h"

#include <QDir>
#include <QFileInfo>

namespace quarn {

IniPrefsStore::IniPrefsStore(QString filePath) : _path(std::move(filePath)) {}

bool IniPrefsStore::open() {
  // A repeated open keeps the existing QSettings and reports its current status.
  if (_settings) return _settings->status() == QSettings::NoError;
  if (!QDir().mkpath(QFileInfo(_path).absolutePath())) return false;
  _settings = std::make_unique<QSettings>(_path, QSettings::IniFormat);
  return _settings->status() == QSettings::NoError;
}

std::optional<QString> IniPrefsStore::value(const QString& key) const {
  if (!_settings || !_settings->contains(key)) return std::nullopt;
  return _settings->value(key).toString();
}

bool IniPrefsStore::setValue(const QString& key, const QString& value) {
  if (!_settings) return false;
  _settings->setValue(key, value);
  // Writes the change out now, so that the status returned below reflects the file and not just
  // memory.
  _settings->sync();
  return _settings->status() == QSettings::NoError;
}

bool IniPrefsStore::remove(const QString& key) {
  if (!_settings) return false;
  _settings->remove(key);
  _settings->sync();
  return _settings->status() == QSettings::NoError;
}

QStringList IniPrefsStore::keys() const {
  return _settings ? _settings->allKeys() : QStringList{};
}

}  // namespace quarn
