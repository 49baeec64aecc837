/*
 * Runs one WebSocket at a time and passes on the JSON objects it receives. A lost connection
 * starts the retry timer, which fetches a fresh token and goes back through connect. The _stopped
 * flag cuts this loop, and it is checked again after the token await because disconnect may have
 * run in between.
 */
#include "standin_ws_client.h"

namespace quarn {

namespace {
// A frame's JSON object, or none: anything else, unreadable text, or nesting past 128 levels
// (checked before parsing, so a deep value never exists).
std::optional<Json> frameObject(const QByteArray& text) {
  int depth = 0;
  bool inString = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // The character after a backslash is skipped, so an escaped quote does not end the string
      // and brackets inside strings are not counted.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      // 128 open levels pass; the 129th rejects the frame.
      if (++depth > 128) return std::nullopt;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  // The last argument turns exceptions off: bad text gives a discarded value, which fails the
  // object test.
  Json j = Json::parse(text.constBegin(), text.constEnd(), nullptr, false);
  if (!j.is_object()) return std::nullopt;
  return j;
}
}  // namespace

WsClient::WsClient(QUrl endpoint, OnMessage onMessage, TokenProvider tokens,
                   std::function<void()> onReconnect, QObject* parent)
    : QObject(parent),
      _endpoint(std::move(endpoint)),
      _onMessage(std::move(onMessage)),
      _tokens(std::move(tokens)),
      _onReconnect(std::move(onReconnect)) {
  _retry.setSingleShot(true);
  _retry.setInterval(3000);
  QObject::connect(&_retry, &QTimer::timeout, this, [this] { _reconnectLater(); });
}

WsClient::~WsClient() {
  _teardown();
}

QUrl WsClient::_address(const QString& token) const {
  QUrl u = _endpoint;
  u.setQuery(QStringLiteral("token=") + token);
  return u;
}

void WsClient::connect(std::optional<QString> token) {
  if (!token || token->isEmpty()) return;
  _stopped = false;
  // A socket still connecting also counts, so a repeated call does not open a second one.
  if (_socket) return;
  auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
  _socket = socket;
  QObject::connect(socket, &QWebSocket::connected, this, [this, socket] {
    if (_stopped) {
      socket->close();
      return;
    }
    // The first connection is not reported as a reconnect; later ones are, even after an explicit
    // disconnect.
    if (_hasConnected && _onReconnect) _onReconnect();
    _hasConnected = true;
  });
  QObject::connect(socket, &QWebSocket::textMessageReceived, this, [this](const QString& text) {
    const std::optional<Json> j = frameObject(text.toUtf8());
    if (j && _onMessage) _onMessage(*j);
  });
  QObject::connect(socket, &QWebSocket::disconnected, this, [this, socket] {
    if (_socket == socket) {
      _socket = nullptr;
      // Deletion is deferred because the socket is still emitting this signal.
      socket->deleteLater();
    }
    if (!_stopped) _retry.start();
  });
  socket->open(_address(*token));
}

QCoro::Task<void> WsClient::_reconnectLater() {
  // The client may be destroyed during the await, so self is tested before any member is touched.
  QPointer<WsClient> self(this);
  if (_stopped) co_return;
  const std::optional<QString> token = co_await _tokens();
  if (!self || _stopped) co_return;
  connect(token);
}

void WsClient::disconnect() {
  _stopped = true;
  _retry.stop();
  _teardown();
}

void WsClient::_teardown() {
  if (!_socket) return;
  QWebSocket* s = _socket;
  _socket = nullptr;
  // Signals are cut before abort, which would otherwise reach the disconnected handler and start a
  // retry.
  s->disconnect(this);
  s->abort();
  s->deleteLater();
}

}  // namespace quarn
