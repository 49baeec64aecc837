// Times the session scanner on a generated session-log tree of realistic size (dozens of
// sessions, hundreds of megabytes, long tool-output lines) beside a plain read of the same bytes.
//
//   bench_footprint_scan [total MB = 300] [sessions = 40]
#include "core/bridge/ai_footprint_scanner.h"
#include "test_platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <qcoro/qcorotask.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <random>

using namespace quarn;
using Json = nlohmann::ordered_json;

namespace {

// One session: prompts, assistant edits and tool results of up to ~256 KB, a minute apart.
qint64 writeSession(const QString& path, qint64 bytes, const std::string& cwd, const QDateTime& start,
                    std::mt19937& rng) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
  // The upper bound equals the length of `filler`, so the `substr` below can always deliver the
  // size drawn. Raising one means raising the other.
  std::uniform_int_distribution<int> toolSize(2'000, 256'000);
  const std::string filler(256'000, 'x');
  qint64 written = 0;
  // The size is checked only before a line is built, so a file ends on a whole line and may
  // overshoot `bytes` by almost one line. Callers should add up the returned count, not the
  // target.
  for (int i = 0; written < bytes; ++i) {
    const std::string ts = start.addSecs(i * 20).toUTC().toString(Qt::ISODateWithMs).toStdString();
    Json line;
    // Two of every four lines are tool results averaging 129,000 characters, so a cycle adds about
    // 262 KB and 80 seconds of log time. With the defaults a 7.5 MB session takes about 30 cycles,
    // or some 40 minutes.
    switch (i % 4) {
      case 0:
        line = {{"type", "user"},
                {"timestamp", ts},
                {"cwd", cwd},
                {"message", {{"role", "user"}, {"content", "please refactor module " + std::to_string(i)}}}};
        break;
      case 1:
        line = {{"type", "assistant"},
                {"timestamp", ts},
                {"cwd", cwd},
                {"message",
                 {{"content",
                   Json::array({Json{{"type", "tool_use"},
                                     {"name", "Edit"},
                                     {"input",
                                      {{"file_path", cwd + "/src/file" + std::to_string(i % 30) + ".cpp"},
                                       {"old_string", filler.substr(0, 4000)}}}}})}}}};
        break;
      default:
        line = {{"type", "user"},
                {"timestamp", ts},
                {"cwd", cwd},
                {"message",
                 {{"content", Json::array({Json{{"type", "tool_result"},
                                                {"content", filler.substr(0, size_t(toolSize(rng)))}}})}}}};
        break;
    }
    const std::string text = line.dump() + "\n";
    f.write(text.data(), qint64(text.size()));
    written += qint64(text.size());
  }
  return written;
}

// A working folder with a git history: a few commits made during the day.
void makeRepo(const QString& dir, const QDateTime& dayStart) {
  QDir().mkpath(dir);
  // Runs one git command in `dir` and waits for it, aborting the bench on failure. Without `when`,
  // the date variables are left as inherited.
  auto git = [&](const QStringList& args, const QDateTime& when = {}) {
    QProcess p;
    p.setWorkingDirectory(dir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Commits need an identity, and passing it in the environment makes them work on a machine
    // with no git user configured.
    env.insert(QStringLiteral("GIT_AUTHOR_NAME"), QStringLiteral("bench"));
    env.insert(QStringLiteral("GIT_AUTHOR_EMAIL"), QStringLiteral("bench@example.invalid"));
    env.insert(QStringLiteral("GIT_COMMITTER_NAME"), QStringLiteral("bench"));
    env.insert(QStringLiteral("GIT_COMMITTER_EMAIL"), QStringLiteral("bench@example.invalid"));
    if (when.isValid()) {
      // A local time is written without an offset here, and git reads such a date in the local
      // zone, so the commit lands at the intended hour.
      env.insert(QStringLiteral("GIT_AUTHOR_DATE"), when.toString(Qt::ISODate));
      env.insert(QStringLiteral("GIT_COMMITTER_DATE"), when.toString(Qt::ISODate));
    }
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("git"), args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) qFatal("git %s failed", qPrintable(args.join(u' ')));
  };
  git({QStringLiteral("init"), QStringLiteral("-q")});
  // The commits are half an hour apart from 15 minutes past `dayStart`: with an 08:00 start they
  // run from 08:15 to 10:45. Being empty, they need no files in the folder.
  for (int c = 0; c < 6; ++c)
    git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("--allow-empty"),
         QStringLiteral("-m"), QStringLiteral("change %1").arg(c)},
        dayStart.addSecs(c * 1800 + 900));
}

// Sorts its own copy, so the caller's samples keep their order. `v` must not be empty; for an even
// count this picks the upper of the two middle values.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const qint64 totalMb = argc > 1 ? QByteArray(argv[1]).toLongLong() : 300;
  const int sessions = argc > 2 ? QByteArray(argv[2]).toInt() : 40;

  test::TestPlatform tp;
  const QString root = tp.folders->home() + QStringLiteral("/.claude/projects");
  // The fixed seed repeats the same tool-output sizes on every start, so results from one build
  // can be compared.
  std::mt19937 rng(7);
  // Log times hang on the platform clock's local day, the same clock that later supplies `now` for
  // the scan window.
  const QDateTime dayStart = tp.clock->now().toLocalTime().date().startOfDay().addSecs(8 * 3600);
  qint64 total = 0;
  QStringList files;
  const QString work = tp.folders->home() + QStringLiteral("/work");
  for (int r = 0; r < 7; ++r) makeRepo(work + QStringLiteral("/project%1").arg(r), dayStart);
  for (int s = 0; s < sessions; ++s) {
    // Sessions are dealt round the seven projects, so 40 of them put six logs in each of the first
    // five folders and five in the other two. The `cwd` written into the lines uses the same index
    // and names the matching repository.
    const QString dir = root + QStringLiteral("/C--Users-lin-work-project%1").arg(s % 7);
    QDir().mkpath(dir);
    const QString path = dir + QStringLiteral("/session-%1.jsonl").arg(s);
    total += writeSession(path, totalMb * 1024 * 1024 / sessions,
                          (work + QStringLiteral("/project%1").arg(s % 7)).toStdString(),
                          dayStart.addSecs(s * 600), rng);
    files << path;
  }

  QTextStream out(stdout);
  out << "session logs: " << sessions << " files, " << total / (1024 * 1024) << " MB\n";

  std::vector<double> readMs, catMs, scanMs, parseMs;
  // Four passes leave three samples per measurement, because run 0 is dropped from each.
  for (int run = 0; run < 4; ++run) {
    QElapsedTimer t;
    t.start();
    QByteArray buf(1 << 20, Qt::Uninitialized);
    qint64 n = 0;
    for (const QString& p : files) {
      QFile f(p);
      f.open(QIODevice::ReadOnly);
      for (qint64 r; (r = f.read(buf.data(), buf.size())) > 0;) n += r;
    }
    if (run > 0) readMs.push_back(t.nsecsElapsed() / 1e6);  // the first run warms the page cache

    t.restart();
    QProcess cat;
    // The `sh` after the script becomes `$0`, so the log paths start at `$1` and `"$@"` passes
    // them all. The time includes starting the shell and both tools.
    cat.start(QStringLiteral("sh"),
              QStringList{QStringLiteral("-c"), QStringLiteral("cat \"$@\" | wc -l"), QStringLiteral("sh")} +
                  files);
    cat.waitForFinished(-1);
    if (run > 0) catMs.push_back(t.nsecsElapsed() / 1e6);

    t.restart();
    const QDateTime now = tp.clock->now();
    const auto window = AiFootprintScanner::_todayWindow(now);
    // Takes the root and the window directly, so this sample covers the file pass alone, apart
    // from `scanToday` below.
    const auto parsedOnly = AiFootprintScanner::_scanFiles(root, window.first, window.second);
    if (run > 0) parseMs.push_back(t.nsecsElapsed() / 1e6);
    Q_UNUSED(parsedOnly);

    t.restart();
    // `waitFor` spins an event loop until the coroutine finishes, which is why the application
    // object must exist by now.
    const auto rows = QCoro::waitFor(AiFootprintScanner::scanToday(tp.platform()));
    if (run > 0) scanMs.push_back(t.nsecsElapsed() / 1e6);
    // Printed after the sample is taken and only in the discarded run, so the output costs no
    // measurement. `value(0)` yields a default row when the list is empty.
    if (run == 0)
      out << "rows: " << rows.size()
          << ", first: " << QString::fromStdString(rows.value(0).toJson().dump()).left(160) << "\n";
    Q_UNUSED(n);
  }
  // Uses the bytes really written, not the requested size, so the rates stay right despite the
  // overshoot: 300 MB in 150 ms prints as 2000 MB/s.
  const double mb = double(total) / (1024 * 1024);
  out << QStringLiteral("plain read : median %1 ms (%2 MB/s)\n")
             .arg(median(readMs), 0, 'f', 1)
             .arg(mb / (median(readMs) / 1000), 0, 'f', 0);
  out << QStringLiteral("cat | wc -l: median %1 ms\n").arg(median(catMs), 0, 'f', 1);
  out << QStringLiteral("files only : median %1 ms (%2 MB/s), %3x the plain read\n")
             .arg(median(parseMs), 0, 'f', 1)
             .arg(mb / (median(parseMs) / 1000), 0, 'f', 0)
             .arg(median(parseMs) / median(readMs), 0, 'f', 1);
  out << QStringLiteral("full scan  : median %1 ms (%2 MB/s), %3x the plain read\n")
             .arg(median(scanMs), 0, 'f', 1)
             .arg(mb / (median(scanMs) / 1000), 0, 'f', 0)
             .arg(median(scanMs) / median(readMs), 0, 'f', 1);
  out << QStringLiteral("full scan / cat | wc -l: %1x\n").arg(median(scanMs) / median(catMs), 0, 'f', 2);
  return 0;
}
