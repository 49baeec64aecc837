/*
 * Settles the service's addresses: fromEnvironment reads two settings through the given lookup,
 * and apiBase and webSocketUrl derive their addresses from the stored endpoint at each call.
 */
#include "core/config/service_config.h"

namespace quarn {

namespace {
QString withoutTrailingSlash(QString s) {
  while (s.endsWith(u'/')) s.chop(1);
  return s;
}
}  // namespace

QString ServiceConfig::apiBase() const {
  return endpoint + QStringLiteral("/api/v1");
}

QUrl ServiceConfig::webSocketUrl() const {
  const QUrl origin(endpoint);
  QUrl url;
  url.setHost(origin.host());
  url.setPath(QStringLiteral("/ws"));
  if (origin.scheme() == QLatin1String("https")) {
    url.setScheme(QStringLiteral("wss"));  // no port, whatever the endpoint's
  } else {
    // A plain development endpoint: the socket listens on the endpoint's port plus one.
    url.setScheme(QStringLiteral("ws"));
    url.setPort(origin.port(80) + 1);
  }
  return url;
}

ServiceConfig ServiceConfig::fromEnvironment(const std::function<QString(const QString&)>& env) {
  ServiceConfig c;
  // An empty function, or a value that is blank once trimmed, selects the default.
  const QString url = env ? env(QStringLiteral("QUARN_SERVICE_URL")).trimmed() : QString();
  const QString suffix = env ? env(QStringLiteral("QUARN_OSS_HOST_SUFFIX")).trimmed() : QString();
  c.endpoint = withoutTrailingSlash(url.isEmpty() ? QStringLiteral(QUARN_DEFAULT_SERVICE_URL) : url);
  c.ossHostSuffix = suffix.isEmpty() ? QStringLiteral(QUARN_DEFAULT_OSS_HOST_SUFFIX) : suffix;
  return c;
}

}  // namespace quarn
