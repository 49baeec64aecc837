#pragma once

#include "core/platform/folders.h"
#include "core/platform/stores.h"

#include <QHash>
#include <QTemporaryDir>

#include <chrono>

namespace quarn::test {

// In-memory secure store; `failing` makes every call throw StoreError; counts calls.
class FakeSecureStore final : public quarn::SecureStore {
 public:
  QCoro::Task<std::optional<QString>> read(QString key) override;
  QCoro::Task<void> write(QString key, QString value) override;
  QCoro::Task<void> remove(QString key) override;

  QHash<QString, QString> values;
  bool failing = false;
  bool failWrites = false;  // writes alone throw, as on a full disk
  int reads = 0;
  QStringList readKeys;  // every key read, in order
  int readsAnswered = 0;
  // How long a read waits before it answers, as the platform's store answers over D-Bus; reads
  // asked for together are answered one after another.
  std::chrono::milliseconds readLatency{0};
  int writes = 0;
  int removes = 0;

 private:
  int _readsWaiting = 0;
};

// In-memory preferences store; `openable` false makes open() fail.
class MemoryPrefsStore final : public quarn::PrefsStore {
 public:
  bool open() override { return openable; }
  std::optional<QString> value(const QString& key) const override;
  bool setValue(const QString& key, const QString& value) override;
  bool remove(const QString& key) override;
  QStringList keys() const override { return values.keys(); }

  QHash<QString, QString> values;
  bool openable = true;
  bool failWrites = false;
};

// Application-support, temporary and home folders inside one temporary folder.
class TempFolders final : public quarn::Folders {
 public:
  TempFolders();
  QString appSupport() const override;
  QString temp() const override;
  QString home() const override;
  QString root() const { return _dir.path(); }

 private:
  QTemporaryDir _dir;
};

}  // namespace quarn::test
