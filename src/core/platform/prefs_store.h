#pragma once

#include "core/platform/stores.h"

#include <QSettings>

#include <memory>

namespace quarn {

// Preferences in an INI file in the application-support folder (never the Windows registry).
class IniPrefsStore final : public PrefsStore {
 public:
  explicit IniPrefsStore(QString filePath);
  bool open() override;
  std::optional<QString> value(const QString& key) const override;
  bool setValue(const QString& key, const QString& value) override;
  bool remove(const QString& key) override;
  QStringList keys() const override;

 private:
  QString _path;
  std::unique_ptr<QSettings> _settings;
};

}  // namespace quarn
