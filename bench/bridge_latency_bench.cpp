// Latency (median, 99th percentile) and throughput of the bridge answering "tools/list" to
// concurrent loopback clients. The bridge runs on the main thread as in the client; each
// client is a thread with its own keep-alive connection sending one request after another.
//
//   bench_bridge_latency [clients = 8] [requests per client = 500]
//   bench_bridge_latency --serve [serving threads]
//                                   only serves: prints "port nonce" and runs until killed
//                                   (bench/bridge_wrk.sh drives it with wrk)
#include "bench_bridge.h"
#include "bench_http.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTextStream>
#include <QThread>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

using namespace quarn;

namespace {

// Reads one HTTP answer off `pending`; false unless it is a 200.
bool readAnswer(QTcpSocket& s, QByteArray& pending) {
  return bench::takeHttpAnswer(s, pending, 10000).has_value();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const bool serveOnly = argc > 1 && QByteArray(argv[1]) == "--serve";
  const int clients = argc > 1 ? QByteArray(argv[1]).toInt() : 8;
  const int perClient = argc > 2 ? QByteArray(argv[2]).toInt() : 500;

  test::TestPlatform tp;
  McpBridge bridge(bench::noRoute, tp.folders);
  if (serveOnly && argc > 2) {
    BridgeHttpLimits limits;
    limits.servingThreads = QByteArray(argv[2]).toInt();
    bridge.setLimits(limits);
  }
  QCoro::waitFor(bridge.start());
  const quint16 port = quint16(bridge.port());
  if (serveOnly) {
    QTextStream(stdout) << port << ' ' << bridge.nonce() << Qt::endl;
    return app.exec();
  }
  const QByteArray body = R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})";
  const QByteArray request =
      "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nx-quarn-nonce: " +
      bridge.nonce().toLatin1() + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" +
      body;

  std::mutex lock;
  std::vector<double> latencies;
  std::atomic<int> failures{0};
  std::atomic<int> running{clients};
  QElapsedTimer wall;
  wall.start();
  std::vector<QThread*> threads;
  for (int c = 0; c < clients; ++c) {
    QThread* t = QThread::create([&] {
      QTcpSocket s;
      s.connectToHost(QHostAddress::LocalHost, port);
      std::vector<double> mine;
      if (s.waitForConnected(5000)) {
        QByteArray pending;
        for (int i = 0; i < perClient; ++i) {
          QElapsedTimer one;
          one.start();
          s.write(request);
          s.waitForBytesWritten(5000);
          if (!readAnswer(s, pending)) {
            ++failures;
            break;
          }
          mine.push_back(one.nsecsElapsed() / 1e3);
        }
      } else {
        ++failures;
      }
      std::lock_guard<std::mutex> g(lock);
      latencies.insert(latencies.end(), mine.begin(), mine.end());
      if (--running == 0) QMetaObject::invokeMethod(qApp, [] { QCoreApplication::quit(); });
    });
    threads.push_back(t);
    t->start();
  }
  app.exec();
  const double seconds = wall.nsecsElapsed() / 1e9;
  for (QThread* t : threads) {
    t->wait();
    delete t;
  }
  std::sort(latencies.begin(), latencies.end());
  QTextStream out(stdout);
  if (latencies.empty()) {
    out << "no answers\n";
    return 1;
  }
  const auto pct = [&](double p) {
    return latencies[std::min(latencies.size() - 1, size_t(p * latencies.size()))];
  };
  out << QStringLiteral(
             "tools/list, %1 clients x %2 requests: median %3 us, p99 %4 us, %5 requests/s, %6 failures\n")
             .arg(clients)
             .arg(perClient)
             .arg(pct(0.5), 0, 'f', 0)
             .arg(pct(0.99), 0, 'f', 0)
             .arg(latencies.size() / seconds, 0, 'f', 0)
             .arg(failures.load());
  return 0;
}
