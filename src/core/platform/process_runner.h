#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>

namespace quarn {

struct ProcessResult {
  bool started = false;   // false: the program could not be started
  bool timedOut = false;  // killed after the time-out
  int exitCode = -1;
  QString stdOut;  // decoded as UTF-8
  QString stdErr;
};

// Runs programs with arguments (never through a shell).
class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;
  virtual QCoro::Task<ProcessResult> run(QString program, QStringList arguments, QString workingDir,
                                         std::chrono::milliseconds timeout) = 0;
  // Starts a program and does not wait for it. False when it could not be started.
  virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
};

class SystemProcessRunner final : public ProcessRunner {
 public:
  QCoro::Task<ProcessResult> run(QString program, QStringList arguments, QString workingDir,
                                 std::chrono::milliseconds timeout) override;
  bool startDetached(const QString& program, const QStringList& arguments) override;
};

}  // namespace quarn
