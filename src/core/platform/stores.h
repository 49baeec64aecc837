#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <stdexcept>

namespace quarn {

// A failure of a platform store, carrying the platform's own message.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The operating system's protected per-user key-value store (Secret Service, Windows
// Credential Manager). Every call may fail with StoreError.
class SecureStore {
 public:
  virtual ~SecureStore() = default;
  virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
  virtual QCoro::Task<void> write(QString key, QString value) = 0;
  virtual QCoro::Task<void> remove(QString key) = 0;
};

// The plain preferences store. `open()` is false when the store cannot be used at all;
// the other calls then do nothing. Writes report failure with false.
class PrefsStore {
 public:
  virtual ~PrefsStore() = default;
  virtual bool open() = 0;
  virtual std::optional<QString> value(const QString& key) const = 0;
  virtual bool setValue(const QString& key, const QString& value) = 0;
  virtual bool remove(const QString& key) = 0;
  virtual QStringList keys() const = 0;
};

}  // namespace quarn
