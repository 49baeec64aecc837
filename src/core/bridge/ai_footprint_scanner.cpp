#include "ai_footprint_scanner.h"

#include "core/platform/platform.h"
#include "footprint_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <vector>

namespace quarn {

namespace {

constexpr int kMaxCommitsPerRow = 8;
constexpr auto kGitTimeout = std::chrono::seconds(5);
// git runs for this many working folders at once.
constexpr qsizetype kGitAtOnce = 8;

// Session files are parsed side by side on a few threads of their own: reading and parsing is
// what a scan spends its time on, and the global pool stays free for the picture work.
QThreadPool& parsePool() {
  static QThreadPool* pool = [] {
    auto* p = new QThreadPool;  // never destroyed: an exit must not wait for a running parse
    p->setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 4));
    return p;
  }();
  return *pool;
}

QString localIso(const QDateTime& time) {
  return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

void sortByStart(QList<AiFootprintScanRow>& rows) {
  std::stable_sort(rows.begin(), rows.end(), [](const AiFootprintScanRow& a, const AiFootprintScanRow& b) {
    return a.start < b.start;
  });
}

}  // namespace

QString AiFootprintScanner::_root(const Env& env) {
  QString home = env ? env(QStringLiteral("USERPROFILE")) : QString();
  if (home.isEmpty() && env) home = env(QStringLiteral("HOME"));
  return QDir::toNativeSeparators(home + QStringLiteral("/.claude/projects"));
}

bool AiFootprintScanner::available(const Env& env) {
  try {
    return QFileInfo(_root(env)).isDir();
  } catch (...) {
    return false;
  }
}

std::pair<QDateTime, QDateTime> AiFootprintScanner::_todayWindow(const QDateTime& now) {
  const QDateTime start = now.toLocalTime().date().startOfDay();
  return {start, start.addSecs(86400)};
}

QList<AiFootprintScanRow> AiFootprintScanner::_scanFiles(const QString& root, const QDateTime& windowStart,
                                                         const QDateTime& windowEnd,
                                                         const FolderSeen& folderSeen) {
  QList<AiFootprintScanRow> rows;
  if (!QFileInfo(root).isDir()) return rows;
  const QDateTime newest = windowEnd.addSecs(86400);
  QStringList paths;
  QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext() && !_quitting()) {
    const QString path = it.next();
    if (!path.endsWith(QLatin1String(".jsonl"))) continue;
    const QDateTime modified = it.fileInfo().lastModified();
    if (!modified.isValid() || modified < windowStart || modified > newest) continue;
    paths.append(path);
  }
  const QList<std::optional<AiFootprintScanRow>> parsed = QtConcurrent::blockingMapped(
      &parsePool(), paths, [&](const QString& path) -> std::optional<AiFootprintScanRow> {
        if (_quitting()) return std::nullopt;
        return _parseSession(path, windowStart, windowEnd, folderSeen);
      });
  for (const std::optional<AiFootprintScanRow>& row : parsed)
    if (row) rows.append(*row);
  sortByStart(rows);
  return rows;
}

std::atomic<bool>& AiFootprintScanner::_quitting() {
  static std::atomic<bool> quitting{false};
  return quitting;
}

QCoro::Task<QList<AiFootprintScanRow>> AiFootprintScanner::scanToday(Platform platform) {
  QList<AiFootprintScanRow> rows;
  static const bool watchingQuit = [] {
    if (auto* app = QCoreApplication::instance()) {
      QObject::connect(app, &QCoreApplication::aboutToQuit, [] { _quitting() = true; });
    }
    return true;
  }();
  Q_UNUSED(watchingQuit);
  try {
    // No structured bindings here: GCC 12 mis-handles them in coroutine frames.
    const std::pair<QDateTime, QDateTime> window = _todayWindow(platform.clock->now());
    if (!available(platform.env)) co_return rows;
    const QString root = _root(platform.env);
    const QDateTime start = window.first;
    const QDateTime end = window.second;
    // git starts for a working folder as soon as a parse meets it, while the other files are
    // still being read; the first few folders only, the rest wait for the parse.
    auto started = std::make_shared<GitRuns>();
    QObject here;
    FolderSeen folderSeen;
    if (platform.processes) {
      folderSeen = [&here, started, start, end, processes = platform.processes](const QString& cwd) {
        QMetaObject::invokeMethod(
            &here,
            [started, cwd, start, end, processes] {
              if (qsizetype(started->size()) >= kGitAtOnce || started->count(cwd)) return;
              started->emplace(cwd, _gitLog(cwd, start, end, processes));
            },
            Qt::QueuedConnection);
      };
    }
    // A named future and no lambda: GCC 12 destroys lambda temporaries of a co_await twice.
    QFuture<QList<AiFootprintScanRow>> parsed =
        QtConcurrent::run(&AiFootprintScanner::_scanFiles, root, start, end, folderSeen);
    rows = co_await parsed;
    // The parse posted every folder before it finished; they are all taken in by now.
    QCoreApplication::sendPostedEvents(&here, QEvent::MetaCall);
    rows = co_await _attachCommits(std::move(rows), start, end, platform.processes, started);
  } catch (...) {
    // A scan never fails: whatever was gathered is given.
  }
  co_return rows;
}

QCoro::Task<QList<AiFootprintScanRow>> AiFootprintScanner::_attachCommits(
    QList<AiFootprintScanRow> rows, QDateTime windowStart, QDateTime windowEnd,
    std::shared_ptr<ProcessRunner> processes, std::shared_ptr<GitRuns> started) {
  // Rows grouped by working folder, groups in order of first appearance.
  QStringList folders;
  QHash<QString, QList<qsizetype>> groups;
  for (qsizetype i = 0; i < rows.size(); ++i) {
    const QString& cwd = rows[i].cwd;
    if (cwd.isEmpty()) continue;
    if (!groups.contains(cwd)) folders.append(cwd);
    groups[cwd].append(i);
  }
  // A few git runs at a time, each started before any is awaited; a run started early is taken.
  if (!started) started = std::make_shared<GitRuns>();
  QList<QList<Commit>> found;
  for (qsizetype from = 0; from < folders.size(); from += kGitAtOnce) {
    std::vector<QCoro::Task<QList<Commit>>> running;
    for (qsizetype i = from; i < std::min(from + kGitAtOnce, folders.size()); ++i) {
      const auto early = started->find(folders[i]);
      if (early != started->end()) {
        running.push_back(std::move(early->second));
        started->erase(early);
      } else {
        running.push_back(_gitLog(folders[i], windowStart, windowEnd, processes));
      }
    }
    for (auto& task : running) {
      QList<Commit> commits = co_await task;
      found.append(std::move(commits));
    }
  }
  // Runs for folders of files that gave no row end before the scan does.
  for (auto it = started->begin(); it != started->end(); ++it) co_await it->second;
  for (qsizetype f = 0; f < folders.size(); ++f) {
    const QString& folder = folders[f];
    const QList<Commit>& commits = found[f];
    const QList<qsizetype> members = groups.value(folder);
    for (const Commit& c : commits) {
      for (qsizetype i : members) {
        AiFootprintScanRow& row = rows[i];
        if (c.time < row.start || c.time > row.end) continue;
        if (row.commits.size() < kMaxCommitsPerRow) row.commits.append(c.subject);
        break;  // the first row that spans the commit takes it, or nobody does
      }
    }
  }
  co_return rows;
}

QCoro::Task<QList<AiFootprintScanner::Commit>> AiFootprintScanner::_gitLog(
    QString cwd, QDateTime windowStart, QDateTime windowEnd, std::shared_ptr<ProcessRunner> processes) {
  // A folder that is gone holds no history; git would only be started to say so.
  if (!processes || !QFileInfo(cwd).isDir()) co_return {};
  const QStringList args{QStringLiteral("-C"),
                         cwd,
                         QStringLiteral("log"),
                         QStringLiteral("--since=") + localIso(windowStart),
                         QStringLiteral("--until=") + localIso(windowEnd),
                         QStringLiteral("--pretty=format:%cI") + QChar(0x1F) + QStringLiteral("%s"),
                         QStringLiteral("--no-merges")};
  const ProcessResult result = co_await processes->run(QStringLiteral("git"), args, QString(), kGitTimeout);
  if (!result.started || result.timedOut || result.exitCode != 0) co_return {};
  co_return _parseGitLog(result.stdOut);
}

QList<AiFootprintScanner::Commit> AiFootprintScanner::_parseGitLog(const QString& output) {
  QList<Commit> out;
  for (const QString& line : output.split(u'\n')) {
    const qsizetype sep = line.indexOf(QChar(0x1F));
    if (sep <= 0) continue;
    const QDateTime time = QDateTime::fromString(line.left(sep), Qt::ISODateWithMs);
    if (!time.isValid()) continue;
    out.append({time.toLocalTime(), footprint::cutWithEllipsis(line.mid(sep + 1).trimmed(), 40)});
  }
  return out;
}

}  // namespace quarn
