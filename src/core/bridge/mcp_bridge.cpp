#include "mcp_bridge.h"

#include "bridge_http_server.h"

#include "core/config/app_profile.h"
#include "core/platform/folders.h"
#include "shared/util/bounded_json.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QRandomGenerator>
#include <QSaveFile>

namespace quarn {

Q_LOGGING_CATEGORY(lcBridge, "quarn.bridge")

namespace {

using Json = nlohmann::ordered_json;

// Compares without leaking through timing how many leading characters matched.
bool sameSecret(const QByteArray& presented, const QByteArray& expected) {
  if (presented.size() != expected.size()) return false;
  unsigned char diff = 0;
  for (qsizetype i = 0; i < expected.size(); ++i) {
    diff |= static_cast<unsigned char>(presented[i] ^ expected[i]);
  }
  return diff == 0;
}

BridgeHttpAnswer answerOf(int status, const std::optional<Json>& body) {
  return BridgeHttpAnswer{status, body ? QByteArray::fromStdString(body->dump()) : QByteArray(), {}};
}

BridgeHttpAnswer errorAnswer(int status, const char* code) {
  return answerOf(status, Json{{"error", code}});
}

}  // namespace

McpBridge::McpBridge(McpRouteCall routes, std::shared_ptr<Folders> folders, QObject* parent)
    : QObject(parent), _routes(routes), _protocol(std::move(routes)), _folders(std::move(folders)) {}

McpBridge::~McpBridge() {
  // The serving thread ends before anything it may still hand over to is gone.
  _server.reset();
}

QString McpBridge::mcpUrl() const {
  return _server ? QStringLiteral("http://127.0.0.1:%1/mcp").arg(_port) : QString();
}

QString McpBridge::handshakeFile() {
  return AppProfile::scoped(QStringLiteral("mcp_bridge")) + QStringLiteral(".json");
}

QString McpBridge::handshakePath(const Folders& folders) {
  return QDir(folders.appSupport()).filePath(handshakeFile());
}

QString McpBridge::handshakePath() const {
  return handshakePath(*_folders);
}

quint16 McpBridge::_preferredPort() {
  return AppProfile::isDefault() ? kDefaultPort : 0;
}

QString McpBridge::_randomNonce() {
  QByteArray bytes(32, Qt::Uninitialized);
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
  return QString::fromLatin1(bytes.toHex());
}

QString McpBridge::_loadOrCreateToken() const {
  QFile file(handshakePath());
  if (file.open(QIODevice::ReadOnly)) {
    const QByteArray raw = file.readAll();
    const Json stored = parseBoundedJson(raw).value_or(Json());
    if (stored.is_object()) {
      auto it = stored.find("nonce");
      if (it != stored.end() && it->is_string()) {
        const QString nonce = QString::fromStdString(it->get<std::string>());
        if (nonce.size() >= 32) return nonce;
      }
    }
  }
  return _randomNonce();
}

bool McpBridge::_writeHandshake() const {
  const QString path = handshakePath();
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
  // A link planted in the file's place is replaced, never followed (the save would otherwise
  // write the nonce wherever it points).
  if (QFileInfo(path).isSymLink() && !QFile::remove(path)) return false;
  Json body = Json::object();
  body["port"] = _port;
  body["url"] = mcpUrl().toStdString();
  body["nonce"] = _nonce.toStdString();
  body["pid"] = QCoreApplication::applicationPid();
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
  // The nonce is the bridge's only credential: the file is for this user alone.
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  const QByteArray encoded = QByteArray::fromStdString(body.dump());
  if (file.write(encoded) != encoded.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

QCoro::Task<void> McpBridge::start() {
  if (_server) co_return;
  _nonce = _loadOrCreateToken();
  const auto serverFor = [this](const QString& text) {
    const QByteArray nonce = text.toUtf8();
    return std::make_unique<BridgeHttpServer>(
        [nonce](const BridgeHttpRequest& head) { return _refusal(head, nonce); },
        [this, epoch = _epoch](BridgeHttpRequest request, BridgeHttpReply reply) {
          _receive(epoch, std::move(request), std::move(reply));
        },
        _limits);
  };
  const quint16 preferred = _preferredPort();
  std::unique_ptr<BridgeHttpServer> server = serverFor(_nonce);
  int bound = server->listen(QHostAddress::LocalHost, preferred);
  if (bound <= 0 && preferred != 0) {
    // Whoever holds the port the AI clients were given receives the nonce they send: it is no
    // secret any more, so this run takes a new one.
    _nonce = _randomNonce();
    server = serverFor(_nonce);
    bound = server->listen(QHostAddress::LocalHost, 0);
  }
  if (bound <= 0) co_return;  // both binds failed: stay stopped
  _server = std::move(server);
  _port = bound;
  _handshakeWritten = _writeHandshake();
  if (!_handshakeWritten) {
    qCWarning(lcBridge).noquote() << "[bridge] 握手文件写入失败: " + handshakePath();
  }
  Q_EMIT runningChanged();
}

QCoro::Task<void> McpBridge::stop() {
  if (!_server) co_return;
  // Deleting the server closes the listener and every connection; late answers find no socket.
  _server.reset();
  ++_epoch;
  _port = 0;
  Q_EMIT runningChanged();
}

std::optional<BridgeHttpAnswer> McpBridge::_refusal(const BridgeHttpRequest& head,
                                                    const QByteArray& expected) {
  // The header counts even when it is empty: a browser page may send "Origin:" bare.
  if (head.header("origin")) return errorAnswer(403, "origin_not_allowed");
  QByteArray presented;
  if (auto h = head.header("x-quarn-nonce")) {
    presented = *h;
  } else if (head.query.hasQueryItem(QStringLiteral("token"))) {
    presented = head.query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded).toUtf8();
  }
  if (expected.isEmpty() || !sameSecret(presented, expected)) return errorAnswer(401, "bad_nonce");
  if (head.path == QLatin1String("/mcp") && head.method != "POST") {
    // MCP clients probe for a server-sent event stream with GET; 405 tells them there is none.
    BridgeHttpAnswer refused = errorAnswer(405, "method_not_allowed");
    refused.headers.append(std::make_pair(QByteArray("Allow"), QByteArray("POST")));
    return refused;
  }
  return std::nullopt;
}

void McpBridge::_receive(quint64 epoch, BridgeHttpRequest in, BridgeHttpReply reply) {
  Json body = Json::object();
  try {
    // A byte-order mark alone decodes to no text, like an empty body.
    if (!in.body.isEmpty() && in.body != "\xEF\xBB\xBF") {
      if (!in.body.isValidUtf8()) throw std::runtime_error("request body is not UTF-8");
      std::string error;
      std::optional<Json> parsed = parseBoundedJson(in.body, &error, kMaxBodyValues);
      if (!parsed) throw std::runtime_error(error);
      body = std::move(*parsed);
      if (!body.is_object()) throw std::runtime_error("request body is not a JSON object");
    }
    if (in.path == QLatin1String("/mcp")) {
      if (std::optional<QByteArray> fixed = McpProtocol::encodedFixedAnswer(body)) {
        reply.send(BridgeHttpAnswer{200, std::move(*fixed), {}});
        return;
      }
    }
  } catch (...) {
    reply.send(answerOf(500, Json{{"error", failureText(std::current_exception()).toStdString()}}));
    return;
  }
  // The server, and with it this thread, ends before the bridge does: `this` is still there.
  QMetaObject::invokeMethod(
      this,
      [this, epoch, path = std::move(in.path), body = std::move(body), reply = std::move(reply)]() mutable {
        if (epoch == _epoch) _serve(std::move(path), std::move(body), std::move(reply));
      },
      Qt::QueuedConnection);
}

QCoro::Task<void> McpBridge::_serve(QString path, Json body, BridgeHttpReply reply) {
  QPointer<McpBridge> self(this);
  std::exception_ptr failure;
  try {
    if (path == QLatin1String("/mcp")) {
      const McpProtocol protocol = _protocol;
      const std::optional<Json> response = co_await protocol.handle(std::move(body));
      if (!self) co_return;
      reply.send(response ? answerOf(200, *response) : answerOf(202, std::nullopt));
      co_return;
    }
    const McpRouteCall routes = _routes;
    Json result = co_await routes(path, std::move(body));
    if (!self) co_return;
    reply.send(answerOf(200, result.is_null() ? Json::object() : result));
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  if (self) reply.send(answerOf(500, Json{{"error", failureText(failure).toStdString()}}));
}

}  // namespace quarn
