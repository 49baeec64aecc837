/*
 * Keeps one WebSocket open and reopens it after a loss. start() gets a token from _tokenProvider
 * and hands it to connect(); the socket's signals then lead to _onOpened(), _onText() or
 * _onDropped(). A drop, a missed pong or a failed token lookup ends in _scheduleReconnect(), which
 * tears the socket down and arms the timer that runs _reconnect() again. disconnect() stops this
 * loop and raises _session, so that a lookup still under way cannot open a socket afterwards.
 */
#include "core/ws/ws_client.h"

#include "shared/util/bounded_json.h"

#include "core/platform/clock.h"

#include <QLoggingCategory>
#ifndef QT_NO_SSL
#include <QSslConfiguration>
#endif
#include <QThreadPool>
#include <QWebSocket>

#include <algorithm>
#include <mutex>

namespace quarn {

namespace {

Q_LOGGING_CATEGORY(lcWs, "ws")

}  // namespace

// Touches the default TLS configuration on a pool thread, so that its first-use set-up need not
// fall on the thread that opens a connection. Repeated calls do nothing.
void WsClient::prepareInBackground() {
#ifndef QT_NO_SSL
  static std::once_flag once;
  std::call_once(once, [] {
    QThreadPool::globalInstance()->start([] { (void)QSslConfiguration::defaultConfiguration(); });
  });
#endif
}

WsClient::WsClient(QUrl address, Clock& clock, MessageCallback onMessage, TokenProvider tokenProvider,
                   ReconnectCallback onReconnect, QObject* parent)
    : QObject(parent),
      _address(std::move(address)),
      _clock(clock),
      _onMessage(std::move(onMessage)),
      _tokenProvider(std::move(tokenProvider)),
      _onReconnect(std::move(onReconnect)),
      _reconnectTimer(clock.createTimer()),
      _pingTimer(clock.createTimer()) {
  QObject::connect(_reconnectTimer.get(), &ClockTimer::timeout, this, [this] { _reconnect(); });
  QObject::connect(_pingTimer.get(), &ClockTimer::timeout, this, &WsClient::_onPingTick);
}

WsClient::~WsClient() {
  _stopped = true;
  _tearDown();
}

std::chrono::milliseconds WsClient::backoff(int attempt) {
  // Attempts 0 to 3 give 3, 6, 12 and 24 s; attempt 4 gives 48, cut to 30. Clamping the attempt
  // first keeps the shift in range.
  const qint64 seconds = 3LL << std::clamp(attempt, 0, 4);
  return std::chrono::seconds(std::clamp<qint64>(seconds, 3, 30));
}

QUrl WsClient::addressWithToken(const QUrl& address, const QString& token) {
  QUrl url = address;
  // The token goes in as it is (the service's own tokens are URL-safe).
  url.setQuery(QStringLiteral("token=") + token, QUrl::TolerantMode);
  return url;
}

bool WsClient::hasReconnectPending() const {
  return _reconnectTimer->isActive();
}

void WsClient::connect(std::optional<QString> token) {
  if (!token || token->isEmpty()) return;
  _stopped = false;
  // start() may be called again while a token lookup waits, so two lookups can arrive here; the
  // second finds a socket and is dropped.
  if (_socket || _connecting) return;
  _connecting = true;
  auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
  socket->setMaxAllowedIncomingMessageSize(quint64(_maxMessageBytes));
  socket->setMaxAllowedIncomingFrameSize(quint64(_maxMessageBytes));
  _socket = socket;
  // The handlers compare their own socket with _socket, so a late signal from a replaced one
  // changes nothing.
  QObject::connect(socket, &QWebSocket::connected, this, [this, socket] {
    if (socket == _socket) _onOpened();
  });
  QObject::connect(socket, &QWebSocket::disconnected, this, [this, socket] { _onDropped(socket); });
  QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
                   [this, socket](QAbstractSocket::SocketError) { _onDropped(socket); });
  QObject::connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString& text) {
    if (socket == _socket) _onText(text);
  });
  QObject::connect(socket, &QWebSocket::pong, this, [this, socket] {
    if (socket == _socket) _awaitingPong = false;
  });
  qCDebug(lcWs).noquote() << "[ws] 正在连接";
  socket->open(addressWithToken(_address, *token));
}

void WsClient::_onOpened() {
  _connecting = false;
  if (_stopped) {
    _tearDown();
    return;
  }
  _awaitingPong = false;
  _openedAtMs = _clock.elapsedMs();
  _pingTimer->start(kPingInterval, false);
  qCDebug(lcWs).noquote() << "[ws] 已连接";
  // The first open does not run the callback. disconnect() leaves _hasConnected set, so an open
  // after a deliberate stop counts as a reconnect too.
  const bool reconnected = _hasConnected;
  _hasConnected = true;
  if (reconnected && _onReconnect) _onReconnect();
}

void WsClient::_onDropped(QWebSocket* socket) {
  // error and disconnected both fire for one failure: the first one counts.
  if (socket != _socket) return;
  const bool wasOpen = !_connecting;
  _connecting = false;
  // Only a connection that lasted kStableAfter resets the count. One that opens and soon drops
  // keeps it, so the delays go on growing.
  if (wasOpen && _clock.elapsedMs() - _openedAtMs >= kStableAfter.count()) _attempt = 0;
  qCDebug(lcWs).noquote() << (wasOpen ? "[ws] 连接断开" : "[ws] 连接失败") << socket->closeCode();
  _scheduleReconnect();
}

void WsClient::_onText(const QString& text) {
  const std::optional<Json> message = parseBoundedJson(text.toUtf8());
  // Text that fails to parse, or is not an object at the top level, is dropped and the connection
  // stays open.
  if (!message || !message->is_object()) return;
  if (_onMessage) _onMessage(*message);
}

void WsClient::_onPingTick() {
  if (!_socket || _connecting) return;
  // No pong since the previous tick's ping means the connection is lost, so a silent peer is
  // noticed after roughly one to two ping intervals.
  if (_awaitingPong) {
    qCDebug(lcWs).noquote() << "[ws] 心跳超时";
    QPointer<QWebSocket> socket = _socket;
    _onDropped(socket);
    return;
  }
  _awaitingPong = true;
  _socket->ping();
}

void WsClient::_tearDown() {
  _pingTimer->stop();
  _awaitingPong = false;
  if (QWebSocket* socket = _socket) {
    // Cleared and disconnected before abort(), which can emit disconnected at once and would lead
    // back into _onDropped(). deleteLater() is needed because this can run inside one of the
    // socket's own signals.
    _socket = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
  }
  _connecting = false;
}

void WsClient::_scheduleReconnect() {
  _tearDown();
  if (_stopped) return;
  _reconnectTimer->stop();
  // Taken before the count goes up, so the first retry after a reset waits 3 s, not 6.
  const std::chrono::milliseconds delay = backoff(_attempt);
  if (_attempt < kMaxAttempt) ++_attempt;
  qCDebug(lcWs).noquote() << "[ws] 将在" << delay.count() / 1000 << "秒后重连";
  _reconnectTimer->start(delay, true);
}

void WsClient::start() {
  _stopped = false;
  if (_socket || _connecting) return;
  // Connects now instead of waiting out the delay; left running, the timer would start a second
  // lookup.
  _reconnectTimer->stop();
  _reconnect();
}

QCoro::Task<void> WsClient::_reconnect() {
  if (_stopped || !_tokenProvider) co_return;
  // The client can be deleted, or stopped and started again, during the co_await. After a restart
  // _stopped is false again, and only the changed _session shows that this lookup is outdated.
  // self is tested first because the members are gone once it is null.
  QPointer<WsClient> self(this);
  const quint64 session = _session;
  std::optional<QString> token;
  try {
    token = co_await _tokenProvider();
  } catch (const std::exception& e) {
    // A failed lookup (the store, the refresh) is retried; only "no token" ends the loop.
    if (!self || _stopped || session != _session) co_return;
    qCDebug(lcWs).noquote() << "[ws] 获取令牌失败: " + QString::fromUtf8(e.what());
    _scheduleReconnect();
    co_return;
  }
  if (!self || _stopped || session != _session) co_return;
  connect(token);
}

void WsClient::disconnect() {
  _stopped = true;
  ++_session;
  _reconnectTimer->stop();
  _tearDown();
}

}  // namespace quarn
