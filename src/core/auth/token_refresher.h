#pragma once

#include "core/auth/auth_storage.h"
#include "core/http/refresh_outcome.h"

#include <QObject>
#include <QUrl>

#include <memory>

namespace quarn {

class Clock;
template <typename T>
class SharedResult;
class ServiceHttpClient;

// Keeps the access token fresh: refreshes it through "/auth/refresh-token" on its own plain
// client (15 s, no bearer token, no stages), one refresh at a time.
class TokenRefresher : public QObject {
  Q_OBJECT
 public:
  static constexpr std::chrono::seconds kTimeout{15};
  static constexpr qint64 kAheadSeconds = 60;

  TokenRefresher(AuthStorage storage, std::shared_ptr<Clock> clock, QUrl apiBase, QObject* parent = nullptr);
  ~TokenRefresher() override;

  // The access token to use now (none when none is stored), refreshed first when it expires
  // within a minute.
  QCoro::Task<std::optional<QString>> freshAccessToken();
  // How the refresh ended; callers arriving while one runs share its outcome. Refused: no refresh
  // token, an answer of 4xx, or a readable answer without an access token. Failed: no
  // connection, a time-out, 5xx or an unreadable answer.
  QCoro::Task<RefreshOutcome> refresh();

  // A three-part token whose "exp" is less than a minute away; anything unreadable is not.
  bool _expiringSoon(const QString& token) const;

  ServiceHttpClient& client() { return *_client; }

 private:
  QCoro::Task<RefreshOutcome> _refreshOnce();

  AuthStorage _storage;
  std::shared_ptr<Clock> _clock;
  ServiceHttpClient* _client;
  std::shared_ptr<SharedResult<RefreshOutcome>> _inFlight;
};

}  // namespace quarn
