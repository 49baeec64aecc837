#pragma once

// A real quarn-standin process on a free pair of loopback ports, for end-to-end tests.
#include "core/config/device_info.h"
#include "core/platform/clock.h"
#include "test_platform.h"

#include <QHostAddress>
#include <QProcess>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace quarn::test {

// A port whose successor is free as well (the stand-in's WebSocket listens on port + 1).
inline quint16 freePortPair() {
  for (int attempt = 0; attempt < 20; ++attempt) {
    QTcpServer http;
    QTcpServer ws;
    if (!http.listen(QHostAddress::LocalHost, 0)) continue;
    const quint16 port = http.serverPort();
    if (port < 65535 && ws.listen(QHostAddress::LocalHost, port + 1)) return port;
  }
  return 0;
}

// Starts the stand-in at `path` with `args` and waits until it accepts connections; stops it
// when destroyed. `port` is 0 when it could not be started.
class StandinProcess {
 public:
  StandinProcess(const QString& path, const QStringList& args) {
    const quint16 candidate = freePortPair();
    if (candidate == 0) return;
    _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    _process.start(path, QStringList{QStringLiteral("--port"), QString::number(candidate)} + args);
    if (!_process.waitForStarted()) return;
    const auto listening = [candidate] {
      QTcpSocket probe;
      probe.connectToHost(QHostAddress::LocalHost, candidate);
      return probe.waitForConnected(200);
    };
    QDeadlineTimer deadline(10000);
    while (!listening() && _process.state() == QProcess::Running && !deadline.hasExpired()) QTest::qWait(50);
    if (_process.state() == QProcess::Running && listening()) port = candidate;
  }
  ~StandinProcess() {
    _process.terminate();
    _process.waitForFinished(5000);
  }
  QString endpoint() const { return QStringLiteral("http://127.0.0.1:%1").arg(port); }

  quint16 port = 0;

 private:
  QProcess _process;
};

// The platform of a whole client against `standin`: its service address, a device of its own
// and the real clock (the real poll intervals).
inline Platform clientPlatformFor(TestPlatform& tp, const StandinProcess& standin) {
  DeviceInfoUtil::initFrom(QStringLiteral("device-e2e"), QStringLiteral("E2E-PC"), QStringLiteral("linux"),
                           QStringLiteral("Quarn"));
  tp.env[QStringLiteral("QUARN_SERVICE_URL")] = standin.endpoint();
  Platform platform = tp.platform();
  platform.clock = std::make_shared<SystemClock>();
  return platform;
}

// `tp` pointed at `standin` and signed in as the stand-in's own user with the token it accepts.
inline void signInToStandin(TestPlatform& tp, const StandinProcess& standin) {
  tp.env[QStringLiteral("QUARN_SERVICE_URL")] = standin.endpoint();
  tp.secureStore->values[QStringLiteral("user_id")] = QStringLiteral("1001");
  tp.secureStore->values[QStringLiteral("access_token")] = QStringLiteral("standin-token");
}

}  // namespace quarn::test
