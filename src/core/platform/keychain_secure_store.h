#pragma once

#include "core/platform/stores.h"

namespace quarn {

// The operating system's secure store through QtKeychain (Secret Service on Linux, Credential
// Manager on Windows). The insecure plain-file fallback is never used: without a secure
// backend every call fails with StoreError. The jobs run on a thread of their own, shared by
// every store; each call resumes on the thread that made it.
class KeychainSecureStore final : public SecureStore {
 public:
  explicit KeychainSecureStore(QString service = QStringLiteral("Quarn"));

  QCoro::Task<std::optional<QString>> read(QString key) override;
  QCoro::Task<void> write(QString key, QString value) override;
  QCoro::Task<void> remove(QString key) override;

  // How many jobs have finished on the keyring thread so far, their outcome not yet necessarily
  // handed back.
  static int finishedJobs();

 private:
  QString _service;
};

}  // namespace quarn
