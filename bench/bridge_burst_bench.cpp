// The bridge under two hostile loads, as a local process can make them:
//  1. a burst of concurrent requests with the nonce, each a body of "[{},{},…]" within the size
//     limit: resident memory before, at its peak and after, and the longest stall of the
//     bridge's own thread (the window's thread in the client) while the burst is served;
//  2. idle sockets that send nothing, reopened as the bridge closes them, while a good client
//     sends requests on fresh connections: how many it gets answered.
// The bridge runs on the main thread as in the client; the clients run on threads of their own.
//
//   bench_bridge_burst [requests = 120] [megabytes per body = 4] [idle sockets = 500] [seconds = 35]
#include "bench_bridge.h"
#include "bench_http.h"
#include "bench_stall.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>
#include <vector>

using namespace quarn;
using bench::residentMiB;

namespace {

// "[{},{},…]" of about `megabytes`.
QByteArray tinyValues(int megabytes) {
  const qsizetype size = qsizetype(megabytes) * 1024 * 1024 - 16;
  QByteArray body;
  body.reserve(size + 2);
  body += "[{}";
  while (body.size() + 3 < size) body += ",{}";
  body += ']';
  return body;
}

// Runs `work` on a thread while the main thread serves the bridge; returns the longest gap
// between two turns of the main thread's 5 ms timer, and samples the resident size meanwhile.
qint64 serveWhile(QCoreApplication& app, const std::function<void()>& work, double* peak) {
  std::atomic<bool> done{false};
  std::unique_ptr<QThread> thread(QThread::create([&] {
    work();
    done = true;
  }));
  bench::StallWatch watch([peak] { *peak = std::max(*peak, residentMiB()); });
  thread->start();
  while (!done) app.processEvents(QEventLoop::AllEvents, 5);
  thread->wait();
  return watch.longest();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int requests = argc > 1 ? QByteArray(argv[1]).toInt() : 120;
  const int megabytes = argc > 2 ? QByteArray(argv[2]).toInt() : 4;
  const int idle = argc > 3 ? QByteArray(argv[3]).toInt() : 500;
  const int seconds = argc > 4 ? QByteArray(argv[4]).toInt() : 35;

  bench::StartedBridge started;
  const quint16 port = started.port;
  const QByteArray nonce = started.nonce;
  QTextStream out(stdout);

  // 1. The burst.
  const QByteArray body = tinyValues(megabytes);
  const QByteArray head = "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nx-quarn-nonce: " + nonce +
                          "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
  const double before = residentMiB();
  double peak = before;
  std::atomic<int> answered{0};
  std::atomic<int> busy{0};
  QElapsedTimer burstClock;
  burstClock.start();
  const qint64 stall = serveWhile(
      app,
      [&] {
        std::vector<std::unique_ptr<QThread>> senders;
        for (int i = 0; i < requests; ++i) {
          senders.emplace_back(QThread::create([&] {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, port);
            if (!s.waitForConnected(5000)) return;
            s.write(head);
            s.write(body);
            QByteArray got;
            while (!got.contains("\r\n") && s.waitForReadyRead(30000)) got += s.readAll();
            if (got.startsWith("HTTP/1.1 503")) {
              ++busy;
            } else if (!got.isEmpty()) {
              ++answered;
            }
          }));
          senders.back()->start();
        }
        for (auto& t : senders) t->wait();
      },
      &peak);
  const qint64 burstMs = burstClock.elapsed();
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 2000) app.processEvents(QEventLoop::AllEvents, 20);
  out << QStringLiteral(
             "burst of %1 x %2 MB \"[{},{},...]\": %3 answered (500, too many values), %4 refused "
             "(503, over the body budget) in %5 ms\n")
             .arg(requests)
             .arg(megabytes)
             .arg(answered.load())
             .arg(busy.load())
             .arg(burstMs);
  out << QStringLiteral("  resident: %1 MiB before, %2 MiB at the peak, %3 MiB 2 s after\n")
             .arg(before, 0, 'f', 1)
             .arg(peak, 0, 'f', 1)
             .arg(residentMiB(), 0, 'f', 1);
  out << QStringLiteral("  longest stall of the bridge's thread: %1 ms\n").arg(stall);
  out.flush();

  // 2. Idle sockets against a good client.
  std::atomic<bool> stop{false};
  std::atomic<int> good{0};
  std::atomic<int> refused{0};
  std::atomic<int> reopened{0};
  const QByteArray ping = R"({"jsonrpc":"2.0","id":1,"method":"ping"})";
  const QByteArray goodRequest = "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nx-quarn-nonce: " + nonce +
                                 "\r\nContent-Length: " + QByteArray::number(ping.size()) + "\r\n\r\n" + ping;
  double unused = 0;
  const qint64 idleStall = serveWhile(
      app,
      [&] {
        std::unique_ptr<QThread> hostile(QThread::create([&] {
          // Sockets that never send a byte, each reopened as soon as it is closed.
          std::vector<std::unique_ptr<QTcpSocket>> held(size_t(std::max(idle, 0)));
          QEventLoop loop;
          const auto open = [&](std::unique_ptr<QTcpSocket>& s) {
            s = std::make_unique<QTcpSocket>();
            s->connectToHost(QHostAddress::LocalHost, port);
          };
          for (auto& s : held) open(s);
          while (!stop) {
            loop.processEvents(QEventLoop::AllEvents, 5);
            for (auto& s : held) {
              if (s->state() == QAbstractSocket::UnconnectedState) {
                open(s);
                ++reopened;
              }
            }
          }
        }));
        hostile->start();
        QThread::msleep(1000);  // the idle sockets take their places first
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < qint64(seconds) * 1000) {
          QTcpSocket s;
          s.connectToHost(QHostAddress::LocalHost, port);
          if (!s.waitForConnected(2000)) continue;
          s.write(goodRequest);
          QByteArray pending;
          if (bench::takeHttpAnswer(s, pending, 5000)) {
            ++good;
          } else {
            ++refused;
          }
        }
        stop = true;
        hostile->wait();
      },
      &unused);
  out << QStringLiteral(
             "%1 idle sockets (%2 reopened) for %3 s: the good client got %4 answers, %5 requests "
             "failed; longest stall %6 ms\n")
             .arg(idle)
             .arg(reopened.load())
             .arg(seconds)
             .arg(good.load())
             .arg(refused.load())
             .arg(idleStall);
  return 0;
}
