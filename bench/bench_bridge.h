#pragma once

// The bridge a bench loads: no tools behind it, throw-away folders, served by the main thread's
// event loop as in the client; and the process's resident size to watch it by.
#include "core/bridge/mcp_bridge.h"
#include "test_platform.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <qcoro/qcorotask.h>

namespace quarn::bench {

// Routes that answer every tool call with an empty object.
inline QCoro::Task<nlohmann::ordered_json> noRoute(QString, nlohmann::ordered_json) {
  co_return nlohmann::ordered_json::object();
}

// Resident set in MiB (Linux; -1 elsewhere).
inline double residentMiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return -1;
}

// A bridge with no routes, started; its port and nonce as a client sends them.
struct StartedBridge {
  test::TestPlatform platform;
  McpBridge bridge{noRoute, platform.folders};
  quint16 port = 0;
  QByteArray nonce;

  StartedBridge() {
    QCoro::waitFor(bridge.start());
    port = quint16(bridge.port());
    nonce = bridge.nonce().toLatin1();
  }
};

}  // namespace quarn::bench
