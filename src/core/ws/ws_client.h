#pragma once

#include "shared/util/json_reader.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWebSocket>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QWebSocket;

namespace quarn {

class Clock;
class ClockTimer;

// The receive-only WebSocket to the service: opens with the access token, pings every 30 s
// (a missing pong by the next ping counts as a drop), hands each text frame holding a JSON object
// to its callback and reconnects after 3, 6, 12, 24, then 30 s until disconnect().
//
// The address carries the token, so no log line here holds the address.
class WsClient : public QObject {
  Q_OBJECT
 public:
  using MessageCallback = std::function<void(const Json&)>;
  using TokenProvider = std::function<QCoro::Task<std::optional<QString>>()>;
  using ReconnectCallback = std::function<void()>;

  static constexpr std::chrono::milliseconds kPingInterval{30000};
  // A socket must stay open this long before the back-off starts again from 3 s.
  static constexpr std::chrono::milliseconds kStableAfter{30000};
  static constexpr int kMaxAttempt = 10;
  // The largest message taken (notices are a few kilobytes); a bigger one drops the socket,
  // which reconnects as after any drop.
  static constexpr qint64 kMaxMessageBytes = 4LL * 1024 * 1024;
  void setMaxMessageBytes(qint64 bytes) { _maxMessageBytes = bytes; }

  // `address` is the WebSocket address without its token (ServiceConfig::webSocketUrl()).
  WsClient(QUrl address, Clock& clock, MessageCallback onMessage, TokenProvider tokenProvider,
           ReconnectCallback onReconnect, QObject* parent = nullptr);
  ~WsClient() override;

  // Opens the socket unless one is open or opening; a none or empty token does nothing.
  void connect(std::optional<QString> token);
  // Opens the socket with a token from the token provider; a failed lookup is retried on the
  // back-off like a drop. A lookup that ends after disconnect() opens nothing, also when the
  // client was started again meanwhile (the later start reads its own token).
  void start();
  // Stops for good (until the next connect): cancels a pending reconnect, closes the socket.
  void disconnect();

  // Every socket reads the default TLS configuration when it is made, which loads the TLS
  // backend and its libraries: on the GUI thread, the first time, that costs tens of
  // milliseconds. This loads them on a worker thread instead, once per process; a socket made
  // meanwhile waits for it inside Qt.
  static void prepareInBackground();

  // The delay before reconnect attempt `attempt` (0-based): 3 × 2^attempt within 3 to 30 s.
  static std::chrono::milliseconds backoff(int attempt);
  // `address` + "?token=" + the token as it is.
  static QUrl addressWithToken(const QUrl& address, const QString& token);

  bool isOpen() const { return _socket && !_connecting; }
  bool isConnecting() const { return _connecting; }
  bool isStopped() const { return _stopped; }
  bool hasReconnectPending() const;
  int attempt() const { return _attempt; }

 private:
  void _onOpened();
  void _onDropped(QWebSocket* socket);
  void _onText(const QString& text);
  void _onPingTick();
  void _scheduleReconnect();
  void _tearDown();
  QCoro::Task<void> _reconnect();

  QUrl _address;
  Clock& _clock;
  MessageCallback _onMessage;
  TokenProvider _tokenProvider;
  ReconnectCallback _onReconnect;

  bool _hasConnected = false;
  QPointer<QWebSocket> _socket;
  std::unique_ptr<ClockTimer> _reconnectTimer;
  std::unique_ptr<ClockTimer> _pingTimer;
  bool _stopped = false;
  bool _connecting = false;
  int _attempt = 0;
  quint64 _session = 0;  // raised by disconnect(): token lookups of an earlier session are dropped
  bool _awaitingPong = false;
  qint64 _openedAtMs = 0;
  qint64 _maxMessageBytes = kMaxMessageBytes;
};

}  // namespace quarn
