#include "core/platform/keychain_secure_store.h"

#include <qt6keychain/keychain.h>

#include <qcoro/qcorosignal.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QThread>

#include <atomic>
#include <functional>

namespace quarn {

namespace {

std::atomic<int> finishedJobCount{0};

// The one thread every keyring job runs on, started on first use and stopped with the
// application. The Secret Service takes several D-Bus round trips per job; on a thread of its
// own they go on while the asking thread is busy (building the first frame, for one).
QObject* keyringContext() {
  static QMutex mutex;
  static QThread* thread = nullptr;
  static QObject* context = nullptr;
  QMutexLocker lock(&mutex);
  if (!thread) {
    thread = new QThread;
    thread->setObjectName(QStringLiteral("keyring"));
    context = new QObject;
    context->moveToThread(thread);
    thread->start();
    qAddPostRoutine([] {
      QMutexLocker stop(&mutex);
      thread->quit();
      // A job still waiting on the Secret Service is given up; a thread that does not end is left.
      if (thread->wait(QDeadlineTimer(5000))) {
        delete context;
        delete thread;
      }
      context = nullptr;
      thread = nullptr;
    });
  }
  return context;
}

struct Outcome {
  QKeychain::Error error = QKeychain::NoError;
  QString errorString;
  QString text;
};

// Where a job's outcome comes back to, on the asking thread.
class JobReply : public QObject {
  Q_OBJECT
 public:
  Outcome outcome;
 Q_SIGNALS:
  void done();
};

// Builds the job on the keyring thread, runs it there and resumes on the asking thread with its
// outcome. The reply lives in this coroutine's frame, which stays until the outcome arrives.
QCoro::Task<Outcome> run(std::function<QKeychain::Job*()> make) {
  JobReply reply;
  auto done = qCoro(&reply, &JobReply::done);
  JobReply* back = &reply;
  QMetaObject::invokeMethod(
      keyringContext(),
      [make = std::move(make), back] {
        QKeychain::Job* job = make();
        job->setAutoDelete(false);
        job->setInsecureFallback(false);
        QObject::connect(job, &QKeychain::Job::finished, job, [job, back] {
          Outcome outcome{job->error(), job->errorString(), {}};
          if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(job)) outcome.text = read->textData();
          job->deleteLater();
          ++finishedJobCount;
          QMetaObject::invokeMethod(
              back,
              [back, outcome] {
                back->outcome = outcome;
                Q_EMIT back->done();
              },
              Qt::QueuedConnection);
        });
        job->start();
      },
      Qt::QueuedConnection);
  co_await std::move(done);
  co_return reply.outcome;
}

[[noreturn]] void fail(const Outcome& outcome, const char* what) {
  throw StoreError(QStringLiteral("%1 failed (%2): %3")
                       .arg(QLatin1String(what))
                       .arg(static_cast<int>(outcome.error))
                       .arg(outcome.errorString)
                       .toStdString());
}

}  // namespace

KeychainSecureStore::KeychainSecureStore(QString service) : _service(std::move(service)) {}

int KeychainSecureStore::finishedJobs() {
  return finishedJobCount.load();
}

// Each job maker is a named local moved into run(): GCC 12 destroys a capturing lambda temporary
// inside a co_await expression twice, which freed the captured texts (the token among them).
QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key) {
  std::function<QKeychain::Job*()> make = [service = _service, key] {
    auto* job = new QKeychain::ReadPasswordJob(service);
    job->setKey(key);
    return job;
  };
  const Outcome outcome = co_await run(std::move(make));
  if (outcome.error == QKeychain::EntryNotFound) co_return std::nullopt;
  if (outcome.error != QKeychain::NoError) fail(outcome, "secure read");
  co_return outcome.text;
}

QCoro::Task<void> KeychainSecureStore::write(QString key, QString value) {
  std::function<QKeychain::Job*()> make = [service = _service, key, value] {
    auto* job = new QKeychain::WritePasswordJob(service);
    job->setKey(key);
    job->setTextData(value);
    return job;
  };
  const Outcome outcome = co_await run(std::move(make));
  if (outcome.error != QKeychain::NoError) fail(outcome, "secure write");
}

QCoro::Task<void> KeychainSecureStore::remove(QString key) {
  std::function<QKeychain::Job*()> make = [service = _service, key] {
    auto* job = new QKeychain::DeletePasswordJob(service);
    job->setKey(key);
    return job;
  };
  const Outcome outcome = co_await run(std::move(make));
  if (outcome.error != QKeychain::NoError && outcome.error != QKeychain::EntryNotFound)
    fail(outcome, "secure remove");
}

}  // namespace quarn

#include "keychain_secure_store.moc"
