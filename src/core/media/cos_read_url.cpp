/*
 * Swaps plain storage addresses for signed ones obtained from the service and remembers each under
 * its cache key. peek answers at once from _cache; resolve looks there first, then either starts
 * _sign or waits on the _pending entry that an earlier call left for the same key. _sign completes
 * that entry and emits _settled, at which the waiters check their own entry again. A failed
 * signing is not cached, so a later resolve asks the service again.
 */
#include "core/media/cos_read_url.h"

#include "core/config/service_config.h"
#include "core/http/http_client.h"
#include "core/media/media_log.h"
#include "core/platform/clock.h"
#include "core/state/root_scope.h"
#include "shared/util/json_reader.h"

#include <QUrl>

#include <qcoro/qcorosignal.h>

namespace quarn {

CosReadUrl::CosReadUrl(QString ossHostSuffix, std::shared_ptr<Clock> clock, QObject* parent)
    : QObject(parent), _suffix(std::move(ossHostSuffix)), _clock(std::move(clock)) {}

void CosReadUrl::setClient(HttpClient* client) {
  _client = client;
}

bool CosReadUrl::isCosUrl(const QString& address) const {
  // An empty suffix is refused here because endsWith would accept it for any host.
  if (!address.startsWith(QLatin1String("http")) || _suffix.isEmpty()) return false;
  const QUrl url(address);
  return url.isValid() && url.host().endsWith(_suffix, Qt::CaseInsensitive);
}

// The name is decoded before the comparisons, and its value is dropped:
// "?q-ak=1&thumb%2F200=x&b=2" skips "q-ak" and gives "thumb/200".
QString CosReadUrl::processingInstruction(const QString& address) {
  const qsizetype q = address.indexOf(u'?');
  if (q < 0) return {};
  QString query = address.mid(q + 1);
  if (const qsizetype hash = query.indexOf(u'#'); hash >= 0) query.truncate(hash);
  for (const QString& pair : query.split(u'&')) {
    const QString raw = pair.section(u'=', 0, 0);
    const QString name = QUrl::fromPercentEncoding(raw.toUtf8());
    if (name.isEmpty()) continue;
    if (name.startsWith(QLatin1String("q-"), Qt::CaseInsensitive)) continue;
    if (name.compare(QLatin1String("x-cos-security-token"), Qt::CaseInsensitive) == 0) continue;
    return name;
  }
  return {};
}

// Differently signed forms of one object share a key: "a.jpg?q-ak=1" and "a.jpg?q-ak=2" both give
// "a.jpg", while "a.jpg?thumb" keeps its own entry.
QString CosReadUrl::cacheKeyOf(const QString& address) {
  const QUrl url(address, QUrl::StrictMode);
  if (!url.isValid()) return address;
  const qsizetype q = address.indexOf(u'?');
  const QString base = q < 0 ? address : address.left(q);
  const QString instruction = processingInstruction(address);
  return instruction.isEmpty() ? base : base + u'?' + instruction;
}

std::optional<QString> CosReadUrl::peek(const QString& address) const {
  if (address.isEmpty()) return std::nullopt;
  if (!isCosUrl(address)) return address;
  const auto it = _cache.constFind(cacheKeyOf(address));
  // An entry whose expiry equals the current time already counts as expired.
  if (it == _cache.constEnd() || it->expiry <= _clock->now()) return std::nullopt;
  return it->url;
}

QCoro::Task<QString> CosReadUrl::resolve(QString address) {
  if (address.isEmpty() || !_client || !isCosUrl(address)) co_return address;
  const QString key = cacheKeyOf(address);
  if (const auto it = _cache.constFind(key); it != _cache.constEnd() && it->expiry > _clock->now())
    co_return QString(it->url);

  std::shared_ptr<Pending> pending = _pending.value(key);
  if (!pending) {
    pending = std::make_shared<Pending>();
    // Registered before the first suspension, so a second call for this key finds the entry and
    // does not sign again.
    _pending.insert(key, pending);
    QString result = co_await _sign(address, key, pending);
    co_return result;
  }
  QPointer<CosReadUrl> self(this);
  // _settled carries no key and fires for other addresses too, hence the loop on this entry's own
  // flag. The shared pointer keeps the entry readable after _sign has removed it from the map.
  while (!pending->done) {
    co_await qCoro(this, &CosReadUrl::_settled);
    if (!self) co_return address;
  }
  co_return QString(pending->result);
}

QCoro::Task<QString> CosReadUrl::_sign(QString address, QString key, std::shared_ptr<Pending> pending) {
  QPointer<CosReadUrl> self(this);
  QString result = address;
  try {
    const QUrl url(address);
    // The object key is the decoded path without its leading slash: "/a%20b.jpg" becomes "a
    // b.jpg".
    Query query{
        {QStringLiteral("key"), url.path(QUrl::FullyDecoded).mid(url.path().startsWith(u'/') ? 1 : 0)}};
    const QString instruction = processingInstruction(address);
    if (!instruction.isEmpty()) query.append({QStringLiteral("process"), instruction});
    const Json answer = co_await _client->get(QStringLiteral("/oss/read-url"), query);
    if (self && answer.is_object() && answer.contains("url") && answer["url"].is_string()) {
      const QString signedUrl = toQString(answer["url"]);
      if (!signedUrl.isEmpty()) {
        _cache.insert(key, {signedUrl, _clock->now().addSecs(kReuseSeconds)});
        result = signedUrl;
      }
    }
  } catch (const std::exception& e) {
    // The plain address is used; the storage refuses it and the picture shows its error icon.
    qCDebug(lcMedia).noquote() << "[media] 获取签名地址失败: " + QString::fromUtf8(e.what());
  }
  // Reached after success and failure alike. The result and flag must be set before the signal, or
  // woken waiters would find done still false and wait again.
  pending->result = result;
  pending->done = true;
  if (self) {
    _pending.remove(key);
    Q_EMIT _settled();
  }
  co_return result;
}

CosReadUrl& cosReadUrlProvider(RootScope& scope) {
  return scope.provide<CosReadUrl>([&] {
    return new CosReadUrl(ServiceConfig::fromEnvironment(scope.platform().env).ossHostSuffix,
                          scope.platform().clock);
  });
}

}  // namespace quarn
