#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quarn {

class HttpClient;
class RootScope;

// The city of the caller's network address, looked up at most once per run through
// GET "/weather/city". Never fails: a failed lookup leaves the city as none for the run.
class IpCity : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // Handed over by the root on its first build; before that get() answers without a lookup.
  void setClient(HttpClient* client);

  QCoro::Task<std::optional<QString>> get();
  // The city found so far: none before the first lookup ends.
  std::optional<QString> cachedCity() const { return _city; }
  bool lookedUp() const { return _lookedUp; }

 Q_SIGNALS:
  void _settled();

 private:
  QPointer<HttpClient> _client;
  std::optional<QString> _city;
  bool _lookedUp = false;
  bool _inFlight = false;
};

IpCity& ipCityProvider(RootScope& scope);

}  // namespace quarn
