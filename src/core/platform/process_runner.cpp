#include "core/platform/process_runner.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTimer>

#include <qcoro/qcorosignal.h>

#include <memory>

namespace quarn {

namespace {

// Kills a process and lets it be reaped whenever it ends, without waiting for it here.
void abandon(std::unique_ptr<QProcess> process) {
  QProcess* orphan = process.release();
  QObject::connect(orphan, &QProcess::finished, orphan, &QObject::deleteLater);
  QObject::connect(orphan, &QProcess::errorOccurred, orphan, [orphan](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) orphan->deleteLater();
  });
  orphan->kill();
}

// Signals once the process has ended or failed to start. Awaiting this header-only signal keeps
// every coroutine in the client compiled by one compiler; the compiled process awaiters of the
// coroutine library would otherwise resume frames laid out by another.
class ProcessWatch final : public QObject {
  Q_OBJECT
 public:
  explicit ProcessWatch(QProcess* process) {
    connect(process, &QProcess::finished, this, &ProcessWatch::settled);
    connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
      if (error != QProcess::FailedToStart) return;
      failedToStart = true;
      emit settled();
    });
  }
  bool failedToStart = false;

 Q_SIGNALS:
  void settled();
};

}  // namespace

QCoro::Task<ProcessResult> SystemProcessRunner::run(QString program, QStringList arguments,
                                                    QString workingDir, std::chrono::milliseconds timeout) {
  ProcessResult result;
  auto process = std::make_unique<QProcess>();
  if (!workingDir.isEmpty()) process->setWorkingDirectory(workingDir);
  process->setProgram(program);
  process->setArguments(arguments);
  // One deadline for starting and finishing together.
  QDeadlineTimer deadline(timeout);
  ProcessWatch watch(process.get());
  process->start(QIODevice::ReadOnly);
  bool settled = watch.failedToStart || process->state() == QProcess::NotRunning;
  while (!settled) {
    const auto left = std::chrono::milliseconds(deadline.remainingTime());
    if (left.count() <= 0) break;
    settled = (co_await qCoro(&watch, &ProcessWatch::settled, left)).has_value();
  }
  if (watch.failedToStart) co_return result;
  result.started = true;
  if (!settled) {
    // Still starting or running at the deadline: given up like a hung run.
    result.timedOut = true;
    abandon(std::move(process));
    co_return result;
  }
  result.exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
  result.stdOut = QString::fromUtf8(process->readAllStandardOutput());
  result.stdErr = QString::fromUtf8(process->readAllStandardError());
  co_return result;
}

bool SystemProcessRunner::startDetached(const QString& program, const QStringList& arguments) {
  return QProcess::startDetached(program, arguments);
}

}  // namespace quarn

#include "process_runner.moc"
