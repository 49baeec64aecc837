#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace quarn {

class Clock;
class HttpClient;
class RootScope;

// Signed read addresses of the private object storage. A signed address is kept for 10 hours
// under the cache key of the plain address; concurrent requests for one key share one signing.
// Signing never fails towards the caller: the plain address is used instead.
class CosReadUrl : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kReuseSeconds = 36000;

  CosReadUrl(QString ossHostSuffix, std::shared_ptr<Clock> clock, QObject* parent = nullptr);

  // The authenticated client, handed over by the root on its first build; until then nothing
  // is signed.
  void setClient(HttpClient* client);

  // An "http…" address whose host ends with the object-storage host suffix.
  bool isCosUrl(const QString& address) const;
  // The address without its query, plus "?" and the processing instruction when there is one.
  static QString cacheKeyOf(const QString& address);
  // The first query name (decoded) that is non-empty, not "q-…" and not "x-cos-security-token".
  static QString processingInstruction(const QString& address);

  // At once: the valid signed address of a storage address, the address itself for any other
  // non-empty address, none otherwise.
  std::optional<QString> peek(const QString& address) const;
  // The address to load: the signed address, else the address itself.
  QCoro::Task<QString> resolve(QString address);

  int inFlight() const { return static_cast<int>(_pending.size()); }

 Q_SIGNALS:
  void _settled();

 private:
  struct Signed {
    QString url;
    QDateTime expiry;
  };
  struct Pending {
    bool done = false;
    QString result;
  };
  QCoro::Task<QString> _sign(QString address, QString key, std::shared_ptr<Pending> pending);

  QString _suffix;
  std::shared_ptr<Clock> _clock;
  QPointer<HttpClient> _client;
  QHash<QString, Signed> _cache;
  QHash<QString, std::shared_ptr<Pending>> _pending;
};

CosReadUrl& cosReadUrlProvider(RootScope& scope);

}  // namespace quarn
