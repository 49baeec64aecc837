// Resident memory and open handles of the bridge under hostile requests: bodies of hundreds of
// megabytes sent without the nonce or past the size limit, and hundreds of idle connections.
// The bridge runs on the main thread as in the client; the hostile clients run on a thread.
//
//   bench_bridge_memory [megabytes per body = 300] [idle connections = 500]
#include "bench_bridge.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTextStream>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

using namespace quarn;
using bench::residentMiB;

namespace {

int openHandles() {
  return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

// Sends a head declaring `megabytes` of body and then streams the body until the bridge answers
// or closes; the status line seen, or "" when none came.
QByteArray streamBody(quint16 port, const QByteArray& head, int megabytes) {
  QTcpSocket s;
  s.connectToHost(QHostAddress::LocalHost, port);
  if (!s.waitForConnected(5000)) return "no connection";
  s.write(head + "Content-Length: " + QByteArray::number(qint64(megabytes) * 1024 * 1024) + "\r\n\r\n");
  const QByteArray chunk(1024 * 1024, 'x');
  QByteArray answer;
  for (int i = 0; i < megabytes && s.state() == QAbstractSocket::ConnectedState; ++i) {
    s.write(chunk);
    s.waitForBytesWritten(2000);
    answer += s.readAll();
  }
  if (answer.isEmpty()) s.waitForReadyRead(3000);
  answer += s.readAll();
  return answer.left(answer.indexOf('\r'));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int megabytes = argc > 1 ? QByteArray(argv[1]).toInt() : 300;
  const int idle = argc > 2 ? QByteArray(argv[2]).toInt() : 500;

  bench::StartedBridge started;
  const quint16 port = started.port;
  const QByteArray nonce = started.nonce;
  QTextStream out(stdout);
  out << "bridge on port " << port << "\n";

  const auto report = [&](const char* what, const QByteArray& status) {
    out << QStringLiteral("%1: %2, resident %3 MiB, open handles %4\n")
               .arg(QLatin1String(what), QString::fromLatin1(status))
               .arg(residentMiB(), 0, 'f', 1)
               .arg(openHandles());
    out.flush();
  };
  report("start", "-");

  std::atomic<int> step{0};
  std::atomic<bool> reportedIdle{false};
  QByteArray statuses[3];
  std::vector<std::unique_ptr<QTcpSocket>> held;
  QThread* client = QThread::create([&] {
    statuses[0] = streamBody(port, "POST /mcp HTTP/1.1\r\nHost: x\r\n", megabytes);
    step = 1;
    statuses[1] = streamBody(port, "POST /mcp HTTP/1.1\r\nHost: x\r\nx-quarn-nonce: " + nonce + "\r\n",
                             megabytes / 6 + 1);
    step = 2;
    int connected = 0;
    for (int i = 0; i < idle; ++i) {
      held.push_back(std::make_unique<QTcpSocket>());
      held.back()->connectToHost(QHostAddress::LocalHost, port);
      if (held.back()->waitForConnected(2000)) ++connected;
    }
    QThread::msleep(500);
    int answered = 0;
    for (auto& s : held) {
      if (s->waitForReadyRead(10) || s->bytesAvailable() > 0) ++answered;
    }
    statuses[2] = QByteArray::number(connected) + " connected, " + QByteArray::number(answered) +
                  " refused at once (over the cap)";
    step = 3;
    while (!reportedIdle) QThread::msleep(10);
    held.clear();
  });
  client->start();
  int reported = 0;
  while (reported < 3) {
    app.processEvents(QEventLoop::AllEvents, 50);
    if (step > reported) {
      static const char* names[] = {"body without the nonce", "body past the limit", "idle connections"};
      report(names[reported], statuses[reported]);
      ++reported;
    }
  }
  reportedIdle = true;
  while (!client->wait(10)) app.processEvents(QEventLoop::AllEvents, 10);
  delete client;
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 500) app.processEvents(QEventLoop::AllEvents, 50);
  report("after the clients left", "-");
  return 0;
}
