#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace quarn {

// Where the service lives. From QUARN_SERVICE_URL / QUARN_OSS_HOST_SUFFIX, else the
// defaults fixed at configure time.
struct ServiceConfig {
  QString endpoint;       // e.g. "https://api.example.com" (no trailing slash)
  QString ossHostSuffix;  // host suffix of the object storage, e.g. ".cos.example.com"

  // endpoint + "/api/v1"
  QString apiBase() const;
  // The WebSocket address without its token: "wss://host/ws" for https, else
  // "ws://host:<endpoint port + 1>/ws".
  QUrl webSocketUrl() const;

  static ServiceConfig fromEnvironment(const std::function<QString(const QString&)>& env);
};

}  // namespace quarn
