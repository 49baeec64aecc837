#pragma once

// What the start-up benches' children print: "<what> <monotonic µs>" lines, then "rss <peak KiB>"
// at their end; and how the parent reads and sums them up.
#include <QFile>
#include <QHash>
#include <QList>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace quarn::bench {

inline qint64 monotonicUs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return qint64(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// Peak resident set of this process in KiB.
inline long peakRssKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
  return -1;
}

inline void report(const char* what) {
  std::printf("%s %lld\n", what, static_cast<long long>(monotonicUs()));
  std::fflush(stdout);
}

[[noreturn]] inline void finish() {
  std::printf("rss %ld\n", peakRssKb());
  std::fflush(stdout);
  std::_Exit(0);
}

// This process's environment with `home` as the home and the XDG folders under it.
inline QProcessEnvironment environmentWithHome(const QTemporaryDir& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), home.path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
  env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
  env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
  return env;
}

// One child's report, its times taken from the parent's start of the child.
struct Run {
  qint64 first = -1;
  long rssKb = -1;
  QHash<QByteArray, qint64> at;
};

inline Run runChild(const QString& self, const QStringList& args, const QProcessEnvironment& env) {
  QProcess child;
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  const qint64 started = monotonicUs();
  child.start(self, args);
  Run run;
  if (!child.waitForFinished(90000)) {
    child.kill();
    child.waitForFinished();
    return run;
  }
  for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
    const QList<QByteArray> parts = line.trimmed().split(' ');
    if (parts.size() != 2) continue;
    const qint64 value = parts[1].toLongLong();
    if (parts[0] == "rss")
      run.rssKb = long(value);
    else
      run.at.insert(parts[0], value - started);
  }
  run.first = run.at.value(QByteArrayLiteral("first"), -1);
  return run;
}

template <typename T>
double medianOf(QList<T> values) {
  values.removeAll(T(-1));
  if (values.isEmpty()) return 0;
  std::sort(values.begin(), values.end());
  const qsizetype n = values.size();
  return n % 2 ? double(values[n / 2]) : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// "median M ms, min A, max B (N runs)" of times in µs.
inline QString spread(QList<qint64> us) {
  us.removeAll(-1);
  if (us.isEmpty()) return QStringLiteral("n/a");
  std::sort(us.begin(), us.end());
  return QStringLiteral("median %1 ms, min %2, max %3 (%4 runs)")
      .arg(medianOf(us) / 1000.0, 0, 'f', 1)
      .arg(us.first() / 1000.0, 0, 'f', 1)
      .arg(us.last() / 1000.0, 0, 'f', 1)
      .arg(us.size());
}

inline QString rss(QList<long> kb) {
  kb.removeAll(-1);
  if (kb.isEmpty()) return QStringLiteral("n/a");
  std::sort(kb.begin(), kb.end());
  return QStringLiteral("median %1 MiB, max %2")
      .arg(kb[kb.size() / 2] / 1024.0, 0, 'f', 1)
      .arg(kb.last() / 1024.0, 0, 'f', 1);
}

// The ratio of two medians, "1.23×"; "n/a" without values.
template <typename T>
QString ratio(const QList<T>& over, const QList<T>& under) {
  const double a = medianOf(over), b = medianOf(under);
  return a > 0 && b > 0 ? QStringLiteral("%1×").arg(a / b, 0, 'f', 2) : QStringLiteral("n/a");
}

}  // namespace quarn::bench
