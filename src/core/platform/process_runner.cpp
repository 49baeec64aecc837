#include "core/platform/process_runner.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTimer>

#include <qcoro/qcoroprocess.h>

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
  auto wrapped = qCoro(*process);
  const bool started = co_await wrapped.start(QIODevice::ReadOnly, timeout);
  if (!started) {
    if (process->state() == QProcess::NotRunning) co_return result;
    // Still starting at the deadline: given up like a hung run.
    result.started = true;
    result.timedOut = true;
    abandon(std::move(process));
    co_return result;
  }
  result.started = true;
  const auto left = std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 0));
  const bool finished = left.count() > 0 && co_await wrapped.waitForFinished(left);
  if (!finished) {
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
