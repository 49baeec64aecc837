// The session scanner over fixture session logs in a temporary home and a real git repository.
#include "core/bridge/ai_footprint_scanner.h"
#include "core/platform/process_runner.h"
#include "test_platform.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <qcoro/qcorotask.h>
#include <nlohmann/json.hpp>

#include <ctime>

using namespace quarn;
using Json = nlohmann::ordered_json;

namespace {

// Local times of the test day (the process runs in Asia/Shanghai, UTC+8).
const QDate kToday(2026, 12, 16);

// Builds the time in the process's local zone, so it depends on initTestCase having set TZ. The
// result carries its offset, as in 2026-12-16T09:00:00+08:00; a dayOffset of -1 means yesterday.
QString at(const QString& hms, int dayOffset = 0) {
  return QDateTime(kToday.addDays(dayOffset), QTime::fromString(hms, QStringLiteral("HH:mm:ss")))
      .toOffsetFromUtc(8 * 3600)
      .toString(Qt::ISODate);
}

// An empty time leaves out the timestamp and a null type leaves out the type. Extra keys are set
// last and so win over both.
Json entry(const QString& time, const char* type, Json extra = Json::object()) {
  Json j = Json::object();
  if (!time.isEmpty()) j["timestamp"] = time.toStdString();
  if (type) j["type"] = type;
  for (auto& [k, v] : extra.items()) j[k] = v;
  return j;
}

Json prompt(const QString& time, const std::string& text) {
  return entry(time, "user", Json{{"message", Json{{"role", "user"}, {"content", text}}}});
}

// Wraps one tool call in an assistant message, the shape from which the scanner collects touched
// files. The tool name can vary while the path stays under file_path.
Json edit(const QString& time, const std::string& path, const char* tool = "Edit") {
  Json call{{"type", "tool_use"}, {"name", tool}, {"input", Json{{"file_path", path}}}};
  return entry(time, "assistant", Json{{"message", Json{{"content", Json::array({call})}}}});
}

// One JSON object per line. dump() escapes line breaks inside strings, so an entry can't spill
// over into a second line.
QByteArray lines(const QList<Json>& entries) {
  QByteArray out;
  for (const Json& e : entries) out += QByteArray::fromStdString(e.dump()) + '\n';
  return out;
}

using Rows = QList<AiFootprintScanRow>;

}  // namespace

// Runs the real scanner against log files written below a temporary home, with the clock fixed on
// the test day. Most tests write logs, call scan() and compare the rows; the git tests also build
// real repositories. The zone, the clock and root are set once, while the log folder is wiped
// before each test and each data row.
class TstFootprintScanner : public QObject {
  Q_OBJECT

  test::TestPlatform tp;
  // The folder that holds the session logs, set in initTestCase. Paths given to writeLog are
  // relative to it.
  QString root;

  // The scanner skips files last modified before today, so the file time has to follow the test
  // clock. The flush comes first, because a later write would set the time again. A failed check
  // here returns from this helper only; the test is marked as failed but its caller carries on.
  void writeLog(const QString& relative, const QByteArray& content) {
    const QString path = root + u'/' + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    // Written on the test day, whatever day the suite runs on.
    QVERIFY(f.flush() && f.setFileTime(tp.clock->now(), QFileDevice::FileModificationTime));
  }

  // Runs the coroutine to its end, with the event loop turning meanwhile, so tests can treat the
  // scan as a plain call.
  Rows scan() { return QCoro::waitFor(AiFootprintScanner::scanToday(tp.platform())); }

  // Identity is passed with -c, so commits work on a machine with no git user configured. A given
  // time is used as both author and committer date, so it doesn't matter which of the two is read;
  // an empty one leaves git on the real clock.
  void git(const QString& repo, const QStringList& args, const QString& when = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!when.isEmpty()) {
      env.insert(QStringLiteral("GIT_AUTHOR_DATE"), when);
      env.insert(QStringLiteral("GIT_COMMITTER_DATE"), when);
    }
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(repo);
    p.start(QStringLiteral("git"),
            QStringList{QStringLiteral("-c"), QStringLiteral("user.name=Test"), QStringLiteral("-c"),
                        QStringLiteral("user.email=t@example.com")} +
                args);
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), 0);
  }

 private Q_SLOTS:
  // The zone must be set before any local time is built, and tzset makes the C library read it
  // again. QtTest runs this before the _data functions, so their calls to at() already see UTC+8.
  // The clock stands at 22:00, after every entry the tests date today.
  void initTestCase() {
    qputenv("TZ", "Asia/Shanghai");
    tzset();
    tp.clock->setNow(QDateTime(kToday, QTime(22, 0), QTimeZone(8 * 3600)));
    root = tp.folders->home() + QStringLiteral("/.claude/projects");
  }

  // QtTest calls this before each test and each data row, so logs never carry over from one case
  // to the next. It also leaves no log folder at all, which missingFolderGivesNothing relies on.
  void init() { QDir(tp.folders->home() + QStringLiteral("/.claude")).removeRecursively(); }

  // The runner git goes through: a program that fails, one that is missing and one that hangs each
  // end within the one time-out, and the thread that waits never stops for a killed process.
  void gitRunsThatGoWrong_data() {
    QTest::addColumn<QString>("script");  // "" = a program that does not exist
    QTest::addColumn<bool>("started");
    QTest::addColumn<bool>("timedOut");
    QTest::addColumn<int>("exitCode");
    // A failing program is still a normal end: it started, it did not time out, and its own exit
    // code 3 comes through. The other rows have no such code and expect -1.
    QTest::newRow("fails") << "echo broken >&2; exit 3" << true << false << 3;
    QTest::newRow("missing") << "" << false << false << -1;
    QTest::newRow("hangs") << "sleep 30" << true << true << -1;
    // An ignored signal stays ignored in the child sleep as well, so a polite request to end has
    // no effect and the runner must go on to a forced kill.
    QTest::newRow("ignores the end signal") << "trap '' TERM; sleep 30" << true << true << -1;
  }
  void gitRunsThatGoWrong() {
    QFETCH(QString, script);
    QTemporaryDir dir;
    // Nothing is created at this path, so it serves the row with the empty script as the missing
    // program.
    QString program = dir.filePath(QStringLiteral("no-such-git"));
    if (!script.isEmpty()) {
      program = dir.filePath(QStringLiteral("git"));
      QFile f(program);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("#!/bin/sh\n" + script.toUtf8() + "\n");
      // Closing writes the script out in full and releases it, since a file still open for writing
      // may be refused when it is run.
      f.close();
      QVERIFY(f.setPermissions(f.permissions() | QFileDevice::ExeOwner));
    }
    // A timer that keeps ticking shows the waiting thread is never held up.
    QElapsedTimer sinceTick;
    sinceTick.start();
    qint64 longestGap = 0;
    QTimer ticker;
    // restart() returns the milliseconds since the last tick and begins a new measurement. With a
    // 20 ms timer the gap stays small unless something blocks the event loop.
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    ticker.start(20);
    SystemProcessRunner runner;
    std::optional<ProcessResult> result;
    // The lambda captures nothing and takes pointers as parameters. Parameters are copied into the
    // coroutine frame, whereas captures would live in the temporary lambda object, which is gone
    // after this statement while the coroutine is still suspended. The runner and result it points
    // to are locals that outlive the wait.
    auto task = [](SystemProcessRunner* r, QString p,
                   std::optional<ProcessResult>* out) -> QCoro::Task<void> {
      const QStringList args{QStringLiteral("log")};
      ProcessResult got = co_await r->run(p, args, QString(), std::chrono::milliseconds(400));
      *out = std::move(got);
    }(&runner, program, &result);
    // The run has a limit of 400 ms and the scripts sleep for 30 s. A result within 4 s therefore
    // proves that the runner did not sit out the sleep.
    QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 4000);
    QTEST(result->started, "started");
    QTEST(result->timedOut, "timedOut");
    QTEST(result->exitCode, "exitCode");
    // Gives the ticker time to fire again, so that a stall around the end of the run is also
    // measured before the check.
    QTest::qWait(100);
    QVERIFY2(longestGap < 300, qPrintable(QStringLiteral("the loop stood still for %1 ms").arg(longestGap)));
  }

  void missingFolderGivesNothing() {
    QVERIFY(!AiFootprintScanner::available(tp.platform().env));
    QVERIFY(scan().isEmpty());
  }

  // Each row is one log file and the single scan row it should give. Where hasRow is false the
  // remaining columns are fillers, as the test returns before reading them.
  void oneSession_data() {
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<bool>("hasRow");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("turns");
    QTest::addColumn<int>("activeMin");
    QTest::addColumn<QStringList>("files");

    const Json cwd{{"cwd", "/home/lin/work/quarn"}};
    // The first entry has no prompt text, yet it sets the start and supplies the cwd, whose last
    // part names the project. Only the 900 s gap is added, which makes 15 minutes; the two prompts
    // make 2 turns.
    QTest::newRow("gap of 900 s counts, 901 s does not")
        << lines({entry(at("09:00:00"), "user", cwd), prompt(at("09:15:00"), "write the parser"),
                  prompt(at("09:30:01"), "and tests")})
        << true << at("09:00:00") << at("09:30:01") << "quarn"
        << "write the parser" << 2 << 15 << QStringList();
    // The only gap is 3600 s, so the sum is 0 and the minimum of 1 applies. Without a cwd the
    // project name falls back to the log's own folder, proj-a.
    QTest::newRow("gaps all over 15 minutes give 1 minute")
        << lines({prompt(at("09:00:00"), "a"), prompt(at("10:00:00"), "b")}) << true << at("09:00:00")
        << at("10:00:00") << "proj-a"
        << "a" << 2 << 1 << QStringList();
    QTest::newRow("90 s round up to 2 minutes")
        << lines({prompt(at("09:00:00"), "x"), prompt(at("09:01:30"), "y")}) << true << at("09:00:00")
        << at("09:01:30") << "proj-a"
        << "x" << 2 << 2 << QStringList();
    // The step from 23:58 to 00:05 is only 420 s and would pass the gap limit, but it begins
    // outside today. Just the 300 s between the last two prompts count, and yesterday's prompts
    // add neither turns nor a title.
    QTest::newRow("midnight crossing starts after midnight; the pause adds nothing")
        << lines({prompt(at("23:50:00", -1), "yesterday's prompt"), prompt(at("23:58:00", -1), "more"),
                  prompt(at("00:05:00"), "after midnight"), prompt(at("00:10:00"), "again")})
        << true << at("00:05:00") << at("00:10:00") << "proj-a"
        << "after midnight" << 2 << 5 << QStringList();
    // 01:00 UTC is 09:00 at +08:00, so the gap is 600 s, or 10 minutes.
    QTest::newRow("mixed zones: Z and +08:00 are one timeline")
        << lines({prompt(QStringLiteral("2026-12-16T01:00:00.000Z"), "utc first"),
                  prompt(QStringLiteral("2026-12-16T09:10:00+08:00"), "local second")})
        << true << at("09:00:00") << at("09:10:00") << "proj-a"
        << "utc first" << 2 << 10 << QStringList();
    // A skipped prompt is neither a turn nor a title, but it is still activity: the start stays at
    // 09:00 and the session has 5 active minutes, although its only real prompt comes at 09:05.
    QTest::newRow("skipped prompt prefixes, meta and side chains; white space folded")
        << lines(
               {prompt(at("09:00:00"), "<command-name>/clear</command-name>"),
                prompt(at("09:01:00"), "Caveat: generated"),
                prompt(at("09:02:00"), "[Request interrupted by user]"),
                entry(at("09:03:00"), "user", Json{{"isMeta", true}, {"message", Json{{"content", "meta"}}}}),
                entry(at("09:04:00"), "user",
                      Json{{"isSidechain", true}, {"message", Json{{"content", "side"}}}}),
                prompt(at("09:05:00"), "  fix\n\n the \t  login   bug  ")})
        << true << at("09:00:00") << at("09:05:00") << "proj-a"
        << "fix the login bug" << 1 << 5 << QStringList();
    // The image item is passed over. A lone entry has equal start and end and still counts as 1
    // minute.
    QTest::newRow("first text item of a content list is the prompt")
        << lines({entry(
               at("09:00:00"), "user",
               Json{{"message",
                     Json{{"content", Json::array({Json{{"type", "image"}},
                                                   Json{{"type", "text"}, {"text", "see this"}}})}}}})})
        << true << at("09:00:00") << at("09:00:00") << "proj-a"
        << "see this" << 1 << 1 << QStringList();
    // The title is trimmed before it is measured: 41 letters remain, so 40 are kept and an
    // ellipsis is added. It wins over the prompt, which still counts as the one turn, and the
    // title entry's own time sets the end.
    QTest::newRow("yesterday's ai-title still titles; the later one wins; cut at 40")
        << lines({entry(at("20:00:00", -1), "ai-title", Json{{"aiTitle", "old title"}}),
                  prompt(at("09:00:00"), "a prompt"),
                  entry(at("09:01:00"), "ai-title", Json{{"aiTitle", "  " + std::string(41, 'T') + " "}})})
        << true << at("09:00:00") << at("09:01:00") << "proj-a" << QString(40, u'T') + QChar(0x2026) << 1 << 1
        << QStringList();
    // Activity alone is not enough. The one prompt has a skipped prefix, so nothing is left to
    // name the session by.
    QTest::newRow("entries today but neither title nor prompt give no row")
        << lines({prompt(at("09:00:00"), "<command-x>"), entry(at("09:05:00"), "assistant")}) << false << ""
        << ""
        << ""
        << "" << 0 << 0 << QStringList();
    QTest::newRow("nothing inside today gives no row")
        << lines({prompt(at("09:00:00", -1), "yesterday")}) << false << ""
        << ""
        << ""
        << "" << 0 << 0 << QStringList();

    QList<Json> touched{entry(at("09:00:00"), "user", Json{{"cwd", "C:\\Work\\Repo"}}),
                        prompt(at("09:00:10"), "edit")};
    // Paths are matched against the cwd without regard to case or slash direction, but the part
    // that is kept retains its own case, as in src/Case.cpp. The path under C:\Other and the
    // relative one are left out, the tracked notes.md counts, and the last call repeats a path
    // already listed.
    touched << edit(at("09:00:20"), "c:/work/repo/src/Case.cpp")
            << edit(at("09:00:21"), "C:\\Work\\Repo\\src\\back.cpp", "Write")
            << edit(at("09:00:22"), "C:\\Other\\x.cpp") << edit(at("09:00:23"), "src/relative.cpp")
            << entry(at("09:00:24"), "file-history-delta", Json{{"trackingPath", "C:\\Work\\Repo\\notes.md"}})
            << edit(at("09:00:25"), "C:\\Work\\Repo\\src\\back.cpp", "NotebookEdit");
    for (int i = 0; i < 10; ++i) touched << edit(at("09:00:30"), "C:/Work/Repo/f" + std::to_string(i));
    QStringList kept{"src/Case.cpp", "src/back.cpp", "notes.md"};
    // Three files come from the entries above, so f0 to f8 fill the list to 12 in order of first
    // touch, and f9 is the 13th.
    for (int i = 0; i < 9; ++i) kept << QStringLiteral("f%1").arg(i);
    QTest::newRow("files: case, separators, outside, relative, 13th dropped")
        << lines(touched) << true << at("09:00:00") << at("09:00:30") << "Repo"
        << "edit" << 1 << 1 << kept;

    QByteArray broken = lines({prompt(at("09:00:00"), "good")});
    // The second line is valid JSON but an array, not an object, so it is passed over like the
    // first.
    broken += "not json\n[1,2]\n";
    QTest::newRow("undecodable lines are skipped")
        << broken << true << at("09:00:00") << at("09:00:00") << "proj-a"
        << "good" << 1 << 1 << QStringList();
    QByteArray invalidUtf8 = lines({prompt(at("09:00:00"), "good")});
    // The bad bytes sit inside an otherwise well-formed entry. The whole file is given up,
    // including the good prompt before it.
    invalidUtf8 += "{\"type\":\"user\",\"x\":\"\xff\xfe\"}\n";
    QByteArray invalidText = lines({prompt(at("09:00:00"), "good")});
    // 0xC3 opens a two-byte sequence and 0x28 can't continue it. Unlike the plain "not json" line
    // above, this one is not merely skipped: malformed encoding costs the file its row even where
    // the line would not have parsed.
    invalidText += "not json either \xc3\x28\n";
    QTest::newRow("a line of malformed UTF-8 that is no JSON still fails the file")
        << invalidText << false << ""
        << ""
        << ""
        << "" << 0 << 0 << QStringList();
    QTest::newRow("malformed UTF-8 gives no row for the file") << invalidUtf8 << false << ""
                                                               << ""
                                                               << ""
                                                               << "" << 0 << 0 << QStringList();
  }

  void oneSession() {
    QFETCH(QByteArray, log);
    QFETCH(bool, hasRow);
    // The folder name matters: rows without a cwd expect proj-a as their project.
    writeLog(QStringLiteral("proj-a/session.jsonl"), log);
    QVERIFY(AiFootprintScanner::available(tp.platform().env));
    const Rows rows = scan();
    QCOMPARE(rows.size(), hasRow ? 1 : 0);
    if (!hasRow) return;
    const AiFootprintScanRow& r = rows.first();
    // Converted to a fixed +08:00 so that the text has the same form as at() produces, whatever
    // zone the row itself carries.
    QTEST(r.start.toOffsetFromUtc(8 * 3600).toString(Qt::ISODate), "start");
    QTEST(r.end.toOffsetFromUtc(8 * 3600).toString(Qt::ISODate), "end");
    QTEST(r.project, "project");
    QTEST(r.title, "title");
    QTEST(r.turns, "turns");
    QTEST(r.activeMin, "activeMin");
    QTEST(r.files, "files");
    QVERIFY(r.commits.isEmpty());
  }

  // The forms a log's "timestamp" takes, each read as the instant it names: UTC, other offsets,
  // one to six fraction digits, no zone (local time), and texts that are no date at all.
  void timestampForms_data() {
    QTest::addColumn<QString>("timestamp");
    QTest::addColumn<QString>("start");  // with milliseconds, at +08:00
    // The time of the second prompt that timestampForms writes to each log. A row expects it when
    // its own timestamp is unreadable or falls outside today, because the first prompt then can't
    // set the start.
    const QString later = QStringLiteral("2026-12-16T09:10:00.000+08:00");
    QTest::newRow("UTC") << "2026-12-16T01:00:00Z"
                         << "2026-12-16T09:00:00.000+08:00";
    QTest::newRow("UTC, milliseconds") << "2026-12-16T01:00:00.123Z"
                                       << "2026-12-16T09:00:00.123+08:00";
    QTest::newRow("one fraction digit") << "2026-12-16T01:00:00.5Z"
                                        << "2026-12-16T09:00:00.500+08:00";
    QTest::newRow("two fraction digits") << "2026-12-16T01:00:00.25Z"
                                         << "2026-12-16T09:00:00.250+08:00";
    // The expected value comes from Qt's own parser, so this row asks for agreement with Qt and
    // does not fix how six digits become milliseconds.
    QTest::newRow("microseconds") << "2026-12-16T01:00:00.123456Z"
                                  << QDateTime::fromString(QStringLiteral("2026-12-16T01:00:00.123456Z"),
                                                           Qt::ISODateWithMs)
                                         .toOffsetFromUtc(8 * 3600)
                                         .toString(Qt::ISODateWithMs);
    // 20:00 at -05:00 is 01:00 UTC on the next day, which is 09:00 at +08:00. The date written in
    // the text is yesterday's, but the instant is today.
    QTest::newRow("negative offset, day before") << "2026-12-15T20:00:00-05:00"
                                                 << "2026-12-16T09:00:00.000+08:00";
    QTest::newRow("half-hour offset") << "2026-12-16T06:30:00+05:30"
                                      << "2026-12-16T09:00:00.000+08:00";
    QTest::newRow("no zone is local time") << "2026-12-16T09:00:00"
                                           << "2026-12-16T09:00:00.000+08:00";
    // Midnight at +08:00 is 16:00 UTC the day before. Today includes this instant, while the two
    // rows below show that one millisecond earlier is out and that the next midnight is out as
    // well.
    QTest::newRow("first instant of the day") << "2026-12-15T16:00:00.000Z"
                                              << "2026-12-16T00:00:00.000+08:00";
    QTest::newRow("last instant of yesterday is outside") << "2026-12-15T15:59:59.999Z" << later;
    QTest::newRow("first instant of tomorrow is outside") << "2026-12-16T16:00:00Z" << later;
    QTest::newRow("31 February is no date") << "2026-02-31T01:00:00Z" << later;
    QTest::newRow("month 13 is no date") << "2026-13-16T01:00:00Z" << later;
    QTest::newRow("letters in the date") << "2026-12-1xT01:00:00Z" << later;
  }
  void timestampForms() {
    QFETCH(QString, timestamp);
    // The second prompt always falls inside today, so there is one row whatever happens to the
    // first, and its start shows whether the first was accepted.
    writeLog(
        QStringLiteral("proj-a/session.jsonl"),
        lines({prompt(timestamp, "first"), prompt(QStringLiteral("2026-12-16T09:10:00+08:00"), "second")}));
    const Rows rows = scan();
    QCOMPARE(rows.size(), 1);
    QTEST(rows.first().start.toOffsetFromUtc(8 * 3600).toString(Qt::ISODateWithMs), "start");
  }

  void rowsSortedAndOldFilesSkipped() {
    // The later session is written first and into another folder, so the order of the rows has to
    // come from their start times.
    writeLog(QStringLiteral("b/late.jsonl"), lines({prompt(at("15:00:00"), "late")}));
    writeLog(QStringLiteral("a/deep/early.jsonl"), lines({prompt(at("08:00:00"), "early")}));
    writeLog(QStringLiteral("c/old.jsonl"), lines({prompt(at("10:00:00"), "old mtime")}));
    writeLog(QStringLiteral("c/other.txt"), lines({prompt(at("11:00:00"), "not a log")}));
    QFile old(root + QStringLiteral("/c/old.jsonl"));
    QVERIFY(old.open(QIODevice::ReadWrite));
    // writeLog has just given this file today's time, so it is set back to yesterday here. Its
    // entry is dated today, which shows that the file time alone rules it out.
    QVERIFY(old.setFileTime(QDateTime(kToday.addDays(-1), QTime(23, 0)), QFileDevice::FileModificationTime));
    old.close();

    const Rows rows = scan();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].title, QStringLiteral("early"));
    QCOMPARE(rows[1].title, QStringLiteral("late"));
    // The project is the folder directly around the log, not the first one below the root.
    QCOMPARE(rows[0].project, QStringLiteral("deep"));
    const Json j = rows[0].toJson();
    // 08:00 at +08:00 is written as midnight UTC with milliseconds. Empty files and commits leave
    // no key in the object.
    QCOMPARE(QString::fromStdString(j.dump()),
             QStringLiteral("{\"start\":\"2026-12-16T00:00:00.000Z\",\"end\":\"2026-12-16T00:00:00.000Z\","
                            "\"project\":\"deep\",\"title\":\"early\",\"turns\":1,\"activeMin\":1}"));
  }

  void commitsFromGit() {
    QTemporaryDir repoDir;
    const QString repo = repoDir.path();
    git(repo, {QStringLiteral("init"), QStringLiteral("-q")});
    // --allow-empty spares the test from changing files; only subjects and times matter here.
    const auto commit = [&](const QString& subject, const QString& when) {
      git(repo,
          {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("--allow-empty"),
           QStringLiteral("-m"), subject},
          when);
    };
    // In date order, as real history is: git log --since stops at the first older commit.
    commit(QStringLiteral("yesterday"), at("10:30:00", -1));
    commit(QStringLiteral("before the sessions"), at("07:00:00"));
    // The times run from 09:05 to 09:45 in steps of five minutes, all inside the first session and
    // before the second begins.
    for (int i = 1; i <= 9; ++i) {
      commit(QStringLiteral("first %1").arg(i),
             at(QStringLiteral("09:%1:00").arg(i * 5, 2, 10, QChar(u'0'))));
    }
    commit(QStringLiteral("in both spans"), at("10:30:00"));
    commit(QString(41, u'S'), at("11:30:00"));

    const Json cwd{{"cwd", repo.toStdString()}};
    // This session spans 09:00 to 10:45 and the next one 10:00 to 12:00. The commit at 10:30 lies
    // in both and goes to the earlier session only, so that no commit is listed twice.
    writeLog(QStringLiteral("r/one.jsonl"),
             lines({entry(at("09:00:00"), "user", cwd), prompt(at("09:00:00"), "one"),
                    prompt(at("10:45:00"), "x")}));
    writeLog(QStringLiteral("r/two.jsonl"),
             lines({entry(at("10:00:00"), "user", cwd), prompt(at("10:00:00"), "two"),
                    prompt(at("12:00:00"), "y")}));
    writeLog(QStringLiteral("r/nocwd.jsonl"), lines({prompt(at("09:00:00"), "no folder")}));

    const Rows rows = scan();
    QCOMPARE(rows.size(), 3);
    // An unknown title gives an empty row, so a missing session shows up as a failed comparison
    // and not as a crash.
    const auto byTitle = [&](const char* t) {
      for (const auto& r : rows) {
        if (r.title == QLatin1String(t)) return r;
      }
      return AiFootprintScanRow{};
    };
    QStringList first;
    // Newest first, as git lists them; the row holds 8, so "first 2" and "first 1" are dropped.
    for (int i = 9; i >= 3; --i) first << QStringLiteral("first %1").arg(i);
    QCOMPARE(byTitle("one").commits, QStringList{QStringLiteral("in both spans")} + first);
    // The subject has 41 letters, so 40 stay and an ellipsis is added. The shared 10:30 commit is
    // absent here.
    QCOMPARE(byTitle("two").commits, QStringList{QString(40, u'S') + QChar(0x2026)});
    QVERIFY(byTitle("no folder").commits.isEmpty());
  }

  void commitsForMoreFoldersThanRunAtOnce() {
    // git starts early for the first folders the parse meets and after it for the rest; a folder
    // whose log gives no row runs too, and takes nothing.
    QTemporaryDir repos;
    constexpr int kFolders = 11;
    for (int i = 0; i < kFolders; ++i) {
      const QString repo = repos.path() + QStringLiteral("/p%1").arg(i);
      QVERIFY(QDir().mkpath(repo));
      git(repo, {QStringLiteral("init"), QStringLiteral("-q")});
      git(repo,
          {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("--allow-empty"),
           QStringLiteral("-m"), QStringLiteral("work %1").arg(i)},
          at("09:30:00"));
      const Json cwd{{"cwd", repo.toStdString()}};
      const QList<Json> titled{entry(at("09:00:00"), "user", cwd),
                               prompt(at("09:00:00"), "s" + std::to_string(i)),
                               prompt(at("10:00:00"), "more")};
      // Entries without a prompt or a title give no row. Folder 0 uses this log, so its git result
      // has no row to go to and must not end up in another.
      const QList<Json> untitled{entry(at("09:00:00"), "user", cwd), entry(at("10:00:00"), "user", cwd)};
      writeLog(QStringLiteral("m/%1.jsonl").arg(i), lines(i == 0 ? untitled : titled));
    }
    const Rows rows = scan();
    QCOMPARE(rows.size(), kFolders - 1);
    QStringList got;
    // Title and commits are joined into one text, such as "s3=work 3", so a result handed to the
    // wrong session would show. Both lists are sorted because the sessions all start at the same
    // moment.
    for (const auto& r : rows) got << r.title + u'=' + r.commits.join(u',');
    got.sort();
    QStringList expected;
    for (int i = 1; i < kFolders; ++i) expected << QStringLiteral("s%1=work %1").arg(i);
    expected.sort();
    QCOMPARE(got, expected);
  }

  // git runs only for folders that are there: a session whose folder is gone still gives its
  // row, with no commits and no process started for it.
  void goneFoldersStartNoGit() {
    // Stands in for the platform's runner, notes each folder and passes the call on, so git really
    // runs and the commits can be checked too.
    struct Recording final : ProcessRunner {
      std::shared_ptr<ProcessRunner> real;
      QStringList folders;  // the -C argument of each run
      QCoro::Task<ProcessResult> run(QString program, QStringList arguments, QString workingDir,
                                     std::chrono::milliseconds timeout) override {
        folders << arguments.value(arguments.indexOf(QStringLiteral("-C")) + 1);
        // Hands back the real runner's task directly, so this wrapper is no coroutine of its own
        // and adds no suspension.
        return real->run(std::move(program), std::move(arguments), std::move(workingDir), timeout);
      }
      bool startDetached(const QString& program, const QStringList& arguments) override {
        return real->startDetached(program, arguments);
      }
    };
    QTemporaryDir repos;
    const QString repo = repos.path() + QStringLiteral("/here");
    QVERIFY(QDir().mkpath(repo));
    git(repo, {QStringLiteral("init"), QStringLiteral("-q")});
    git(repo,
        {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("--allow-empty"),
         QStringLiteral("-m"), QStringLiteral("kept")},
        at("09:30:00"));
    // Only the path is formed; the folder is never created.
    const QString gone = repos.path() + QStringLiteral("/gone");
    for (const QString& cwd : {repo, gone}) {
      const Json folder{{"cwd", cwd.toStdString()}};
      writeLog(QFileInfo(cwd).fileName() + QStringLiteral("/s.jsonl"),
               lines({entry(at("09:00:00"), "user", folder),
                      prompt(at("09:00:00"), QFileInfo(cwd).fileName().toStdString()),
                      prompt(at("10:00:00"), "more")}));
    }
    auto recording = std::make_shared<Recording>();
    Platform platform = tp.platform();
    // The real runner has to be taken before it is replaced in the next line; otherwise the
    // recorder would call itself without end.
    recording->real = platform.processes;
    platform.processes = recording;
    const Rows rows = QCoro::waitFor(AiFootprintScanner::scanToday(platform));
    QCOMPARE(rows.size(), 2);
    // Exactly one run, and for the folder that exists. The row count above shows that the other
    // session was still reported.
    QCOMPARE(recording->folders, QStringList{repo});
    for (const auto& r : rows)
      QCOMPARE(r.commits,
               r.title == QLatin1String("here") ? QStringList{QStringLiteral("kept")} : QStringList());
  }

  void gitLogLines() {
    // Time and subject are separated by the character 0x1F. Of the five lines, those with an empty
    // time, an unreadable time or no separator are dropped. The last line has an empty subject and
    // is kept.
    const QString out =
        QStringLiteral("2026-12-16T09:00:00+08:00\x1f  fix it  \n") + QChar(0x1F) +
        QStringLiteral("no time\nnot a time\x1fsubject\nno separator\n2026-12-16T01:00:00Z\x1f");
    const auto commits = AiFootprintScanner::_parseGitLog(out);
    QCOMPARE(commits.size(), 2);
    QCOMPARE(commits[0].subject, QStringLiteral("fix it"));
    // 09:00 at +08:00 and 01:00 UTC are one instant, so times are compared as moments and not as
    // text.
    QCOMPARE(commits[0].time, commits[1].time);
    QCOMPARE(commits[1].subject, QString());
  }
};

QTEST_GUILESS_MAIN(TstFootprintScanner)
#include "tst_footprint_scanner.moc"
