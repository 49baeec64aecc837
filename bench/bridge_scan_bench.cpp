// The bridge's "/scan" over loopback HTTP beside `cat files | wc -l` over the same session logs,
// alternating, best of several runs each. The real bridge and routes run on the main thread
// against the fake service (today's records: none); the client and the floor run on a thread.
//
//   bench_bridge_scan HOME [runs = 5]
//
// The last line gives the best of each and the worst run (its /scan against its own floor).
//
// HOME holds .claude/projects (e.g. written by gen_sessions.py HOME 200).
#include "bench_http.h"
#include "core/bridge/mcp_bridge.h"
#include "core/bridge/mcp_bridge_routes.h"
#include "core/http/http_providers.h"
#include "core/state/root_scope.h"
#include "core_test_util.h"
#include "fake_service.h"
#include "test_platform.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpSocket>
#include <QTextStream>
#include <QThread>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <limits>

using namespace quarn;
using Json = nlohmann::ordered_json;

namespace {

// One POST and its whole answer (Content-Length framing); the body, empty on failure.
QByteArray post(quint16 port, const QByteArray& nonce, const QByteArray& path) {
  QTcpSocket s;
  s.connectToHost(QHostAddress::LocalHost, port);
  if (!s.waitForConnected(5000)) return {};
  s.write("POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nx-quarn-nonce: " + nonce +
          "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  QByteArray in;
  return bench::takeHttpAnswer(s, in, 60000).value_or(QByteArray());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) qFatal("usage: bench_bridge_scan HOME [runs]");
  const QString home = QString::fromLocal8Bit(argv[1]);
  const int runs = argc > 2 ? QByteArray(argv[2]).toInt() : 5;

  test::FakeService fake;
  if (!fake.start()) qFatal("fake service did not start");
  fake.on("GET", QStringLiteral("/api/v1/content/today"), [](const test::FakeRequest&) {
    return test::FakeResponse::ok(Json{{"contents", Json::array()}});
  });
  test::TestPlatform tp;
  tp.clock->setNow(QDateTime::currentDateTime());
  tp.env.insert(QStringLiteral("QUARN_SERVICE_URL"), fake.endpoint());
  tp.env.insert(QStringLiteral("USERPROFILE"), home);
  RootScope scope(tp.platform());
  QCoro::waitFor(authStorageProvider(scope).writeTokens(test::makeJwt(4102444800), QStringLiteral("refresh"),
                                                        QStringLiteral("u1")));
  McpBridgeRoutes* routes = &mcpBridgeRoutesProvider(scope);
  McpBridge bridge(
      [routes](QString path, Json body) { return routes->call(std::move(path), std::move(body)); },
      tp.folders);
  QCoro::waitFor(bridge.start());
  const quint16 port = quint16(bridge.port());
  const QByteArray nonce = bridge.nonce().toLatin1();

  QStringList files;
  qint64 bytes = 0;
  QDirIterator it(home + QStringLiteral("/.claude/projects"), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (!path.endsWith(QLatin1String(".jsonl"))) continue;
    files << path;
    bytes += it.fileInfo().size();
  }
  if (files.isEmpty()) qFatal("no .jsonl files below %s/.claude/projects", qPrintable(home));

  QTextStream out(stdout);
  out << files.size() << " session logs, " << bytes / (1024 * 1024) << " MB\n";
  out.flush();
  double bestScan = std::numeric_limits<double>::max();
  double bestFloor = std::numeric_limits<double>::max();
  double worstRatio = 0;  // of one run's /scan to its own floor
  int rows = -1;
  QThread* client = QThread::create([&] {
    // One of each first, unmeasured, so both start from a warm page cache.
    post(port, nonce, "/scan");
    for (int run = 0; run <= runs; ++run) {
      QElapsedTimer t;
      t.start();
      QProcess floor;
      floor.start(QStringLiteral("sh"),
                  QStringList{QStringLiteral("-c"), QStringLiteral("cat \"$@\" | wc -l > /dev/null"),
                              QStringLiteral("sh")} +
                      files);
      floor.waitForFinished(-1);
      const double floorMs = t.nsecsElapsed() / 1e6;
      t.restart();
      const QByteArray answer = post(port, nonce, "/scan");
      const double scanMs = t.nsecsElapsed() / 1e6;
      if (answer.isEmpty()) qFatal("/scan failed");
      if (run == 0) {
        rows = int(Json::parse(answer.toStdString())["sessions"].size());
        continue;
      }
      bestFloor = std::min(bestFloor, floorMs);
      bestScan = std::min(bestScan, scanMs);
      worstRatio = std::max(worstRatio, scanMs / floorMs);
      out << QStringLiteral("run %1: /scan %2 ms, cat | wc -l %3 ms\n")
                 .arg(run)
                 .arg(scanMs, 0, 'f', 1)
                 .arg(floorMs, 0, 'f', 1);
      out.flush();
    }
    QMetaObject::invokeMethod(qApp, [] { QCoreApplication::quit(); });
  });
  client->start();
  app.exec();
  client->wait();
  delete client;
  out << QStringLiteral("rows %1; best of %2: /scan %3 ms, cat | wc -l %4 ms: %5x; worst run %6x\n")
             .arg(rows)
             .arg(runs)
             .arg(bestScan, 0, 'f', 1)
             .arg(bestFloor, 0, 'f', 1)
             .arg(bestScan / bestFloor, 0, 'f', 2)
             .arg(worstRatio, 0, 'f', 2);
  return 0;
}
