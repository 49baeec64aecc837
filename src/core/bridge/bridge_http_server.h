#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrlQuery>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

class QTcpServer;

namespace quarn {

class BridgeHttpConnection;

// One request as the bridge's HTTP front read it.
struct BridgeHttpRequest {
  QByteArray method;
  QByteArray target;  // as sent: path and query
  QString path;       // decoded
  QUrlQuery query;
  QList<std::pair<QByteArray, QByteArray>> headers;  // in arrival order, names as sent
  QByteArray body;

  // The first header of that name (case-insensitive); none when absent, even when sent empty.
  std::optional<QByteArray> header(QByteArrayView name) const;
};

// An answer: a JSON body (or none) with its status and any extra headers.
struct BridgeHttpAnswer {
  int status = 200;
  QByteArray body;
  QList<std::pair<QByteArray, QByteArray>> headers;
};

// Where the answer of one served request goes. Sending after the client left, after the server
// closed, or a second time does nothing.
class BridgeHttpReply {
 public:
  void send(BridgeHttpAnswer answer) const;
  bool connected() const;

 private:
  friend class BridgeHttpConnection;
  BridgeHttpReply(BridgeHttpConnection* connection, quint64 sequence);
  QPointer<BridgeHttpConnection> _connection;
  quint64 _sequence = 0;
};

// What one connection and one request may hold. Past a limit the request is refused with a 4xx
// answer and the connection is closed.
struct BridgeHttpLimits {
  qsizetype maxRequestLine = 8 * 1024;
  qsizetype maxHeaderBytes = 32 * 1024;  // every header line together
  int maxHeaders = 64;
  qsizetype maxBodyBytes = 4 * 1024 * 1024;
  int maxConnections = 128;
  // A connection waiting for a request, or a request still arriving, this long is closed.
  std::chrono::milliseconds idleTimeout{30000};
};

// A small HTTP/1.1 server for the loopback bridge: persistent connections, Content-Length and
// chunked bodies. The request line and headers are read and checked before any body byte is
// kept, so a refused or oversized request costs no memory; malformed input gets 400, headers past
// the limits 431, a body past its limit 413, each followed by a closed connection.
class BridgeHttpServer : public QObject {
 public:
  // Looks at a request's line and headers before its body is read: an answer refuses the request
  // (and closes the connection), none lets the body be read and the request served.
  using HeadCheck = std::function<std::optional<BridgeHttpAnswer>(const BridgeHttpRequest&)>;
  // Serves a whole request; the answer may be sent later through the reply.
  using Handler = std::function<void(BridgeHttpRequest, BridgeHttpReply)>;

  BridgeHttpServer(HeadCheck check, Handler handler, BridgeHttpLimits limits = {}, QObject* parent = nullptr);
  ~BridgeHttpServer() override;

  // Binds; the bound port, 0 when binding failed.
  quint16 listen(const QHostAddress& address, quint16 port);
  // Connections open right now.
  int connectionCount() const { return _open; }
  const BridgeHttpLimits& limits() const { return _limits; }

 private:
  friend class BridgeHttpConnection;
  void _accept();

  HeadCheck _check;
  Handler _handler;
  BridgeHttpLimits _limits;
  QTcpServer* _tcp;
  int _open = 0;
};

}  // namespace quarn
