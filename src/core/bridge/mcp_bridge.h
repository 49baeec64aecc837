#pragma once

#include "bridge_http_server.h"
#include "mcp_protocol.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace quarn {

class Folders;
class McpBridgeRoutes;
class RootScope;

// The local MCP server: HTTP on 127.0.0.1 while a user is signed in. Every request must come
// without an "origin" header (no browser page) and carry the bridge's nonce; "/mcp" speaks
// JSON-RPC through McpProtocol, every other path goes to the plain routes. The handshake file
// in the application-support folder names the port and the nonce for outside components.
//
// The HTTP front serves on its own threads (the listener shares the first of them): the checks,
// the body's decoding and the answers made of fixed data never wait for this object's thread.
// Protocol calls and routes run here, on the thread of the bridge, as coroutines.
class McpBridge : public QObject {
  Q_OBJECT
  Q_PROPERTY(int port READ port NOTIFY runningChanged)
  Q_PROPERTY(QString mcpUrl READ mcpUrl NOTIFY runningChanged)
  Q_PROPERTY(QString nonce READ nonce NOTIFY runningChanged)
  // Running, but the handshake file could not be written: outside components cannot find it.
  Q_PROPERTY(bool handshakeFailed READ handshakeFailed NOTIFY runningChanged)
 public:
  using Json = nlohmann::ordered_json;
  static constexpr quint16 kDefaultPort = 47800;
  // Values one request body may hold: a body within the size limit may still be made of tiny
  // values whose tree is many times its size.
  static constexpr std::size_t kMaxBodyValues = 100000;

  McpBridge(McpRouteCall routes, std::shared_ptr<Folders> folders, QObject* parent = nullptr);
  ~McpBridge() override;

  // Binds and writes the handshake file; nothing while already bound.
  QCoro::Task<void> start();
  // Closes the server and its connections; the handshake file and the nonce stay.
  QCoro::Task<void> stop();

  int port() const { return _port; }
  QString mcpUrl() const;
  QString nonce() const { return _nonce; }
  bool handshakeFailed() const { return _server && !_handshakeWritten; }
  // Connections the HTTP front holds right now.
  int connectionCount() const { return _server ? _server->connectionCount() : 0; }
  // Bytes of request bodies the HTTP front holds right now.
  qint64 bodyBytesInFlight() const { return _server ? _server->bodyBytesInFlight() : 0; }

  static QString handshakeFile();
  QString handshakePath() const;
  static QString handshakePath(const Folders& folders);

  // The port tried first: 47800 for the default profile, 0 (any free port) otherwise.
  static quint16 _preferredPort();
  static QString _randomNonce();
  // Limits of the HTTP front; taken by the next start.
  void setLimits(const BridgeHttpLimits& limits) { _limits = limits; }
  QString _loadOrCreateToken() const;

 Q_SIGNALS:
  void runningChanged();

 private:
  // Origin, nonce and method, from the request line and headers alone (serving thread).
  static std::optional<BridgeHttpAnswer> _refusal(const BridgeHttpRequest& head, const QByteArray& nonce);
  // Decodes the body and answers what needs nothing of this thread; hands the rest over
  // (serving thread).
  void _receive(quint64 epoch, BridgeHttpRequest request, BridgeHttpReply reply);
  QCoro::Task<void> _serve(QString path, Json body, BridgeHttpReply reply);
  bool _writeHandshake() const;

  McpRouteCall _routes;
  McpProtocol _protocol;
  std::shared_ptr<Folders> _folders;
  std::unique_ptr<BridgeHttpServer> _server;
  BridgeHttpLimits _limits;
  int _port = 0;
  bool _handshakeWritten = false;
  // Counts stops, so a request handed over before a stop is dropped after it.
  quint64 _epoch = 0;
  QString _nonce;
};

// The process's one bridge, started and stopped by the login state.
McpBridge& mcpBridgeProvider(RootScope& scope);

}  // namespace quarn
