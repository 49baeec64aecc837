// Publishes nine 12-megapixel JPEGs through the real pipeline (compression on the worker, an
// upload address and a PUT per picture, then POST "/content") to the loopback fake service, and
// reports the total time and the peak memory of the publish. Run: build/bench/bench_publish
#include "await_task.h"
#include "core/state/root_scope.h"
#include "fake_service.h"
#include "fake_storage.h"
#include "features/editor/presentation/publish_controller.h"
#include "l10n/app_localizations.h"
#include "media_fixtures.h"
#include "test_platform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

using namespace quarn;

namespace {

// A memory figure of the process in KiB from /proc/self/status (Linux): "VmHWM" is the peak
// resident size, "VmRSS" the current one.
qint64 statusKiB(const QByteArray& key) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(key + ':')) return line.mid(key.size() + 1).trimmed().split(' ').first().toLongLong();
  return -1;
}

// Starts a new peak from the current resident size.
void resetPeak() {
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  setGlobalL10n(lookupAppLocalizations(QStringLiteral("en")));
  QTemporaryDir dir;
  QStringList paths;
  qint64 inputBytes = 0;
  for (int i = 0; i < 9; ++i) {
    const QByteArray bytes = fixtures::jpeg(fixtures::photo(4000, 3000, quint32(11 + i)), 92);
    inputBytes += bytes.size();
    paths << dir.filePath(QStringLiteral("photo%1.jpg").arg(i));
    if (!fixtures::writeFile(paths.last(), bytes)) qFatal("could not write the pictures");
  }

  test::FakeService fake;
  if (!fake.start()) qFatal("fake service did not start");
  test::FakeStorage storage(fake);
  qint64 putBytes = 0;
  int inFlight = 0;
  int maxInFlight = 0;
  // Count the bytes and forget the bodies, so the fake's own memory stays out of the figure.
  storage.putAnswer = [&](const test::FakeRequest& r) {
    putBytes += r.body.size();
    storage.puts.clear();
    return test::FakeResponse::raw(200, {}, "text/plain");
  };
  QObject::connect(&fake, &test::FakeService::requestArrived,
                   [&](const QString& method, const QString& path) {
                     if (method == QLatin1String("GET") && path.endsWith(QLatin1String("/oss/upload-url")))
                       maxInFlight = std::max(maxInFlight, ++inFlight);
                     if (method == QLatin1String("PUT")) --inFlight;
                     fake.clearLog();
                   });
  fake.on(QStringLiteral("POST"), QStringLiteral("/api/v1/content"), [](const test::FakeRequest&) {
    return test::FakeResponse::ok({{"id", "new"}});
  });

  test::TestPlatform tp;
  tp.env[QStringLiteral("QUARN_SERVICE_URL")] = fake.endpoint();
  tp.secureStore->values[QStringLiteral("user_id")] = QStringLiteral("1001");
  tp.secureStore->values[QStringLiteral("access_token")] = QStringLiteral("token-1");
  RootScope scope(tp.platform());
  PublishController& draft = publishProvider(scope);
  draft.startCompose(true);
  draft.setContent(QStringLiteral("nine photos"));
  draft.setAssetsList(FileType::PICTURE, paths);

  const qint64 before = statusKiB("VmRSS");
  resetPeak();
  QElapsedTimer timer;
  timer.start();
  const bool posted = test::await(draft.publish(QStringLiteral("s1")));
  const double ms = timer.nsecsElapsed() / 1e6;
  const qint64 peak = statusKiB("VmHWM");

  QTextStream(stdout) << "published " << (posted ? "yes" : "NO") << ": 9 JPEGs of 4000x3000, "
                      << inputBytes / 1024 << " KiB in, " << putBytes / 1024 << " KiB uploaded\n"
                      << "total " << ms << " ms (" << ms / 9 << " ms per picture)\n"
                      << "resident before " << before / 1024 << " MiB, peak during the publish "
                      << peak / 1024 << " MiB (+" << (peak - before) / 1024 << " MiB)\n"
                      << "uploads in flight at once: at most " << maxInFlight << "\n";
  return posted ? 0 : 1;
}
