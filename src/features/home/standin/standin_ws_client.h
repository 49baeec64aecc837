#pragma once

// Stand-in for the WebSocket client until it lands: opens the socket with the token, decodes
// text frames holding an object, and reconnects after 3 s while not stopped.
#include <nlohmann/json.hpp>

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace quarn {

using Json = nlohmann::ordered_json;

class WsClient : public QObject {
  Q_OBJECT
 public:
  using OnMessage = std::function<void(const Json&)>;
  using TokenProvider = std::function<QCoro::Task<std::optional<QString>>()>;
  // `address`: the WebSocket address without its token.
  WsClient(QUrl address, OnMessage onMessage, TokenProvider tokens, std::function<void()> onReconnect,
           QObject* parent = nullptr);
  ~WsClient() override;

  void connect(std::optional<QString> token);
  void disconnect();
  bool isOpen() const { return _socket && _socket->state() == QAbstractSocket::ConnectedState; }

 private:
  QCoro::Task<void> _reconnectLater();
  void _teardown();
  QUrl _address(const QString& token) const;

  QUrl _endpoint;
  OnMessage _onMessage;
  TokenProvider _tokens;
  std::function<void()> _onReconnect;
  QPointer<QWebSocket> _socket;
  QTimer _retry;
  bool _stopped = false;
  bool _hasConnected = false;
};

}  // namespace quarn
