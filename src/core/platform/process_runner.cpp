#include "core/platform/process_runner.h"

#include <QProcess>
#include <QTimer>

#include <qcoro/qcoroprocess.h>

#include <memory>

namespace quarn {

QCoro::Task<ProcessResult> SystemProcessRunner::run(QString program, QStringList arguments,
                                                    QString workingDir, std::chrono::milliseconds timeout) {
  ProcessResult result;
  auto process = std::make_unique<QProcess>();
  if (!workingDir.isEmpty()) process->setWorkingDirectory(workingDir);
  process->setProgram(program);
  process->setArguments(arguments);
  auto wrapped = qCoro(*process);
  const bool started = co_await wrapped.start(QIODevice::ReadOnly, timeout);
  if (!started) co_return result;
  result.started = true;
  const bool finished = co_await wrapped.waitForFinished(timeout);
  if (!finished) {
    result.timedOut = true;
    process->kill();
    process->waitForFinished(1000);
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
