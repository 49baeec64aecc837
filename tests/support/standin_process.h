#pragma once

// A real quarn-standin process on loopback ports of its own, for end-to-end tests.
#include "core/config/device_info.h"
#include "core/platform/clock.h"
#include "test_platform.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QtTest>

namespace quarn::test {

// Starts the stand-in at `path` with `args` on a pair of ports the system gives it (it prints
// which) and waits until it accepts connections; stops it when destroyed. `port` is 0 when it
// could not be started.
class StandinProcess {
 public:
  StandinProcess(const QString& path, const QStringList& args) {
    _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    _process.start(path, QStringList{QStringLiteral("--port"), QStringLiteral("0")} + args);
    if (!_process.waitForStarted()) return;
    // "quarn-standin listening on http://127.0.0.1:<port> (WebSocket port <port + 1>)"
    static const QRegularExpression listening(QStringLiteral("listening on http://127\\.0\\.0\\.1:(\\d+) "));
    QByteArray out;
    QDeadlineTimer deadline(15000);
    while (_process.state() == QProcess::Running && !deadline.hasExpired() && !out.contains('\n')) {
      _process.waitForReadyRead(100);
      out += _process.readAllStandardOutput();
    }
    const QRegularExpressionMatch m = listening.match(QString::fromUtf8(out));
    if (_process.state() == QProcess::Running && m.hasMatch())
      port = static_cast<quint16>(m.captured(1).toUInt());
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
