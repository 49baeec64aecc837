#include "mcp_bridge.h"

#include "core/config/app_profile.h"
#include "core/platform/folders.h"
#include "shared/util/bounded_json.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QLoggingCategory>
#include <QPointer>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QUrlQuery>

namespace quarn {

Q_LOGGING_CATEGORY(lcBridge, "quarn.bridge")

namespace {

using Json = nlohmann::ordered_json;
using Status = QHttpServerResponder::StatusCode;

constexpr QByteArrayView kJsonType = "application/json; charset=utf-8";

// Compares without leaking through timing how many leading characters matched.
bool sameSecret(const QByteArray& presented, const QByteArray& expected) {
  if (presented.size() != expected.size()) return false;
  unsigned char diff = 0;
  for (qsizetype i = 0; i < expected.size(); ++i) {
    diff |= static_cast<unsigned char>(presented[i] ^ expected[i]);
  }
  return diff == 0;
}

Json errorBody(const char* code) {
  return Json{{"error", code}};
}

}  // namespace

struct McpBridge::Incoming {
  QByteArray method;
  QString path;
  QUrlQuery query;
  QList<std::pair<QByteArray, QByteArray>> headers;
  QByteArray body;
  std::unique_ptr<QHttpServerResponder> responder;
  QPointer<QTcpSocket> socket;

  std::optional<QByteArray> header(QByteArrayView name) const {
    for (const auto& [k, v] : headers) {
      if (QByteArrayView(k).compare(name, Qt::CaseInsensitive) == 0) return v;
    }
    return std::nullopt;
  }

  // Answers once, and only while the client is still connected.
  void answer(Status status, const std::optional<Json>& body, bool allowPostOnly = false) {
    if (!responder || !socket) {
      // The client went away (or the server was stopped): nothing to write to.
      responder.reset();
      return;
    }
    const QByteArray bytes = body ? QByteArray::fromStdString(body->dump()) : QByteArray();
    if (allowPostOnly) {
      responder->write(bytes, {{"Content-Type", kJsonType.toByteArray()}, {"Allow", "POST"}}, status);
    } else {
      responder->write(bytes, {{"Content-Type", kJsonType.toByteArray()}}, status);
    }
    responder.reset();
  }
};

McpBridge::McpBridge(McpRouteCall routes, std::shared_ptr<Folders> folders, QObject* parent)
    : QObject(parent), _routes(routes), _protocol(std::move(routes)), _folders(std::move(folders)) {}

McpBridge::~McpBridge() = default;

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
  Json body = Json::object();
  body["port"] = _port;
  body["url"] = mcpUrl().toStdString();
  body["nonce"] = _nonce.toStdString();
  body["pid"] = QCoreApplication::applicationPid();
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  // The nonce is the bridge's only credential: the file is for this user alone.
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  file.write(QByteArray::fromStdString(body.dump()));
  return file.commit();
}

QCoro::Task<void> McpBridge::start() {
  if (_server) co_return;
  _nonce = _loadOrCreateToken();
  auto server = std::make_unique<QHttpServer>();
  server->setMissingHandler([this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
    _onRequest(request, std::move(responder));
  });
  int bound = 0;
  for (const quint16 candidate : {_preferredPort(), quint16(0)}) {
    bound = server->listen(QHostAddress::LocalHost, candidate);
    if (bound > 0) break;
  }
  if (bound <= 0) co_return;  // both binds failed: stay stopped
  _server = std::move(server);
  _port = bound;
  if (!_writeHandshake()) {
    qCWarning(lcBridge).noquote() << "[bridge] 握手文件写入失败: " + handshakePath();
  }
  Q_EMIT runningChanged();
}

QCoro::Task<void> McpBridge::stop() {
  if (!_server) co_return;
  // QHttpServer has no stop call in Qt 6.4: deleting it closes the listener and connections.
  _server.reset();
  _port = 0;
  Q_EMIT runningChanged();
}

void McpBridge::_onRequest(const QHttpServerRequest& request, QHttpServerResponder&& responder) {
  auto incoming = std::make_shared<Incoming>();
  incoming->method =
      request.method() == QHttpServerRequest::Method::Post ? QByteArray("POST") : QByteArray("OTHER");
  incoming->path = request.url().path();
  incoming->query = QUrlQuery(request.url());
  incoming->headers = request.headers();
  incoming->body = request.body();
  incoming->socket = responder.socket();
  incoming->responder = std::make_unique<QHttpServerResponder>(std::move(responder));
  _serve(std::move(incoming));
}

QCoro::Task<void> McpBridge::_serve(std::shared_ptr<Incoming> in) {
  QPointer<McpBridge> self(this);
  std::exception_ptr failure;
  try {
    // The header counts even when it is empty: a browser page may send "Origin:" bare.
    if (in->header("origin")) {
      in->answer(Status::Forbidden, errorBody("origin_not_allowed"));
      co_return;
    }
    QByteArray presented;
    if (auto h = in->header("x-quarn-nonce")) {
      presented = *h;
    } else if (in->query.hasQueryItem(QStringLiteral("token"))) {
      presented = in->query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded).toUtf8();
    }
    const QByteArray expected = _nonce.toUtf8();
    if (expected.isEmpty() || !sameSecret(presented, expected)) {
      in->answer(Status::Unauthorized, errorBody("bad_nonce"));
      co_return;
    }
    const bool isMcp = in->path == QLatin1String("/mcp");
    if (isMcp && in->method != "POST") {
      // MCP clients probe for a server-sent event stream with GET; 405 tells them there is none.
      in->answer(Status::MethodNotAllowed, errorBody("method_not_allowed"), true);
      co_return;
    }

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(in->body);
    if (utf8.hasError()) throw std::runtime_error("request body is not UTF-8");
    Json body = Json::object();
    if (!text.isEmpty()) {
      std::string error;
      std::optional<Json> parsed = parseBoundedJson(in->body, &error);
      if (!parsed) throw std::runtime_error(error);
      body = std::move(*parsed);
      if (!body.is_object()) throw std::runtime_error("request body is not a JSON object");
    }

    if (isMcp) {
      const McpProtocol protocol = _protocol;
      const std::optional<Json> response = co_await protocol.handle(std::move(body));
      if (!self) co_return;
      if (!response) {
        in->answer(Status::Accepted, std::nullopt);
      } else {
        in->answer(Status::Ok, *response);
      }
      co_return;
    }
    const McpRouteCall routes = _routes;
    Json result = co_await routes(in->path, std::move(body));
    if (!self) co_return;
    in->answer(Status::Ok, result.is_null() ? Json::object() : result);
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  in->answer(Status::InternalServerError, Json{{"error", failureText(failure).toStdString()}});
}

}  // namespace quarn
