#pragma once

#include "ai_footprint_scan_row.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace quarn {

struct Platform;
class ProcessRunner;

// Turns today's local AI-assistant sessions (the assistant's JSON-lines session logs below
// ~/.claude/projects) into session rows, with the git commits made meanwhile in each working
// folder. It only reads. Parsing runs on a worker thread; git runs as a child process.
class AiFootprintScanner {
 public:
  using Env = std::function<QString(const QString&)>;
  // Told a session's working folder as soon as a parse meets it (on the parsing thread).
  using FolderSeen = std::function<void(const QString& cwd)>;
  struct Commit {
    QDateTime time;
    QString subject;
  };

  // True when the session-log folder exists.
  static bool available(const Env& env);
  // Today's sessions sorted by start; never fails (failures give fewer rows or none).
  static QCoro::Task<QList<AiFootprintScanRow>> scanToday(Platform platform);

  // The session-log folder: USERPROFILE, else HOME, then .claude/projects.
  static QString _root(const Env& env);
  // [local midnight of `now`'s day, + 86,400 s).
  static std::pair<QDateTime, QDateTime> _todayWindow(const QDateTime& now);

  // The worker part: lists and parses the log files whose modification time may hold entries
  // of the window; rows sorted by start.
  static QList<AiFootprintScanRow> _scanFiles(const QString& root, const QDateTime& windowStart,
                                              const QDateTime& windowEnd, const FolderSeen& folderSeen = {});
  // One log file; none when it has no entry in the window, no title, or cannot be read.
  static std::optional<AiFootprintScanRow> _parseSession(const QString& file, const QDateTime& windowStart,
                                                         const QDateTime& windowEnd,
                                                         const FolderSeen& folderSeen = {});
  static void _addFile(QStringList& files, const QString& path, const QString& cwd);

  // git runs already started, by working folder.
  using GitRuns = std::map<QString, QCoro::Task<QList<Commit>>>;
  static QCoro::Task<QList<AiFootprintScanRow>> _attachCommits(QList<AiFootprintScanRow> rows,
                                                               QDateTime windowStart, QDateTime windowEnd,
                                                               std::shared_ptr<ProcessRunner> processes,
                                                               std::shared_ptr<GitRuns> started = {});
  static QCoro::Task<QList<Commit>> _gitLog(QString cwd, QDateTime windowStart, QDateTime windowEnd,
                                            std::shared_ptr<ProcessRunner> processes);
  // Set when the application quits, so a running parse stops instead of holding up the exit.
  static std::atomic<bool>& _quitting();

  // Parses git's "%cI<US>%s" lines.
  static QList<Commit> _parseGitLog(const QString& output);
};

}  // namespace quarn
