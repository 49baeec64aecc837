#include "core/platform/keychain_secure_store.h"

#include <qt6keychain/keychain.h>

#include <qcoro/qcorosignal.h>

namespace quarn {

namespace {

template <typename JobT>
JobT* prepared(JobT* job, const QString& key) {
  job->setAutoDelete(false);
  job->setInsecureFallback(false);
  job->setKey(key);
  return job;
}

// Starts the job and resumes when it has finished.
QCoro::Task<void> runJob(QKeychain::Job* job) {
  auto finished = qCoro(job, &QKeychain::Job::finished);
  job->start();
  co_await std::move(finished);
}

[[noreturn]] void fail(const QKeychain::Job& job, const char* what) {
  throw StoreError(QStringLiteral("%1 failed (%2): %3")
                       .arg(QLatin1String(what))
                       .arg(static_cast<int>(job.error()))
                       .arg(job.errorString())
                       .toStdString());
}

}  // namespace

KeychainSecureStore::KeychainSecureStore(QString service) : _service(std::move(service)) {}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key) {
  std::unique_ptr<QKeychain::ReadPasswordJob> job(prepared(new QKeychain::ReadPasswordJob(_service), key));
  co_await runJob(job.get());
  if (job->error() == QKeychain::EntryNotFound) co_return std::nullopt;
  if (job->error() != QKeychain::NoError) fail(*job, "secure read");
  co_return job->textData();
}

QCoro::Task<void> KeychainSecureStore::write(QString key, QString value) {
  std::unique_ptr<QKeychain::WritePasswordJob> job(prepared(new QKeychain::WritePasswordJob(_service), key));
  job->setTextData(value);
  co_await runJob(job.get());
  if (job->error() != QKeychain::NoError) fail(*job, "secure write");
}

QCoro::Task<void> KeychainSecureStore::remove(QString key) {
  std::unique_ptr<QKeychain::DeletePasswordJob> job(
      prepared(new QKeychain::DeletePasswordJob(_service), key));
  co_await runJob(job.get());
  if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
    fail(*job, "secure remove");
}

}  // namespace quarn
