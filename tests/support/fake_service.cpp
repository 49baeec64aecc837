/*
 * Runs an HTTP server and a WebSocket server on the local host and answers from handlers a test
 * has registered. A request is copied into a FakeRequest, logged and announced by signal, then
 * matched to a script whose handler builds the answer. That answer is sent at once, after a delay,
 * a byte at a time, on release of its key, or not at all. Nothing is served until start() installs
 * the request handler and binds the ports; scripts may be added before or after it.
 */
#include "fake_service.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QMetaEnum>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>

namespace quarn::test {

namespace {

// The head through the responder, then the body a byte per tick straight to the socket, for
// as long as the client stays.
void trickleAnswer(const FakeResponse& answer, QHttpServerResponder&& out, QObject* owner) {
  // Taken before `out` is moved away. The QPointer turns null if the socket is deleted between
  // ticks, which the pump checks before it writes.
  const QPointer<QTcpSocket> socket(out.socket());
  {
    QHttpServerResponder head(std::move(out));
    head.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(answer.status));
    head.writeHeader("Content-Type", answer.contentType);
    head.writeHeader("Content-Length", QByteArray::number(answer.body.size()));
    for (const auto& h : answer.headers) head.writeHeader(h.first, h.second);
    head.writeBody(QByteArray());
  }
  auto* pump = new QTimer(owner);
  const auto sent = std::make_shared<qsizetype>(0);
  QObject::connect(pump, &QTimer::timeout, pump, [pump, socket, sent, body = answer.body] {
    // A body of 3 bytes goes out at offsets 0, 1 and 2 on the first three ticks; the fourth finds
    // `*sent` at 3 and deletes the timer.
    if (!socket || socket->state() != QAbstractSocket::ConnectedState || *sent >= body.size()) {
      pump->deleteLater();
      return;
    }
    socket->write(body.mid((*sent)++, 1));
  });
  pump->start(answer.trickleEvery);
}

void sendAnswer(const FakeResponse& answer, QHttpServerResponder&& out, QObject* owner = nullptr) {
  if (answer.trickleEvery.count() > 0 && owner) {
    trickleAnswer(answer, std::move(out), owner);
    return;
  }
  QHttpServerResponse response(answer.contentType, answer.body,
                               static_cast<QHttpServerResponse::StatusCode>(answer.status));
  for (const auto& h : answer.headers) response.addHeader(h.first, h.second);
  response.write(std::move(out));
}

}  // namespace

std::optional<QByteArray> FakeRequest::header(const QByteArray& name) const {
  for (const auto& [k, v] : headers) {
    if (k.compare(name, Qt::CaseInsensitive) == 0) return v;
  }
  return std::nullopt;
}

Json FakeRequest::json() const {
  return Json::parse(body.constBegin(), body.constEnd(), nullptr, false);
}

QString FakeRequest::queryValue(const QString& key) const {
  // Splits the still encoded query, so an escaped separator stays inside its value: "a=x%26y"
  // gives "x&y" for key "a". The first matching pair wins, and a key without "=" yields a null
  // string, just as an absent key does.
  for (const QString& pair : rawQuery.split(u'&', Qt::SkipEmptyParts)) {
    const qsizetype eq = pair.indexOf(u'=');
    const QString k = QUrl::fromPercentEncoding(pair.left(eq < 0 ? pair.size() : eq).toUtf8());
    if (k != key) continue;
    return eq < 0 ? QString() : QUrl::fromPercentEncoding(pair.mid(eq + 1).toUtf8());
  }
  return {};
}

FakeResponse FakeResponse::json(int status, const Json& body) {
  FakeResponse r;
  r.status = status;
  r.body = QByteArray::fromStdString(body.dump());
  return r;
}

FakeResponse FakeResponse::error(int status, const Json& code, const QString& reason) {
  Json body = Json::object();
  if (!code.is_null()) body["code"] = code;
  if (!reason.isNull()) body["reason"] = reason.toStdString();
  return json(status, body);
}

FakeResponse FakeResponse::raw(int status, QByteArray body, QByteArray contentType) {
  FakeResponse r;
  r.status = status;
  r.body = std::move(body);
  r.contentType = std::move(contentType);
  return r;
}

FakeService::FakeService(QObject* parent) : QObject(parent) {}

FakeService::~FakeService() {
  for (QWebSocket* s : std::as_const(_sockets)) s->abort();
  qDeleteAll(_sockets);
}

bool FakeService::start() {
  return start(0);
}

bool FakeService::start(quint16 httpPort) {
  _http = std::make_unique<QHttpServer>();
  _http->setMissingHandler([this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
    FakeRequest r;
    r.method = QString::fromLatin1(QByteArray(QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(
                                                  static_cast<int>(request.method())))
                                       .toUpper());
    r.path = request.url().path();
    r.rawPath = request.url().path(QUrl::FullyEncoded);
    r.rawQuery = request.url().query(QUrl::FullyEncoded);
    r.query = request.query();
    r.headers = request.headers();
    r.body = request.body();
    // Logged before the signal and the handler, so both already find this request in requests().
    // The script is looked up after the signal, so a directly connected slot can still register
    // one for this path.
    _log.append(r);
    Q_EMIT requestArrived(r.method, r.path);

    const Script* script = _match(r.method, r.path);
    FakeResponse answer =
        script ? script->handler(r) : FakeResponse::error(404, 404, QStringLiteral("resource_not_found"));
    // Overrides whatever pace the handler chose. Used-up entries stay in the list and are skipped,
    // so two entries for one path are spent in the order they were added.
    for (Trickle& t : _trickles) {
      if (t.remaining <= 0 || t.method != r.method || t.path != r.path) continue;
      --t.remaining;
      answer.trickleEvery = t.every;
      break;
    }
    // The order of these checks matters: `noAnswer` beats `holdKey`, which beats `delay`, so a
    // held answer goes out on release without its delay.
    if (answer.noAnswer) {
      // Keep the connection open and silent until the client gives up.
      auto* kept = new QHttpServerResponder(std::move(responder));
      QTimer::singleShot(120000, this, [kept] { delete kept; });
      return;
    }
    auto send = [this, answer](QHttpServerResponder&& out) { sendAnswer(answer, std::move(out), this); };
    if (!answer.holdKey.isEmpty()) {
      // Parked before the signal, so a slot may release the key at once.
      _parked.append({answer.holdKey, answer, std::make_shared<QHttpServerResponder>(std::move(responder))});
      Q_EMIT answerHeld(answer.holdKey);
      return;
    }
    if (answer.delay.count() > 0) {
      // A responder can be moved but not copied; the shared pointer keeps it alive until the timer
      // fires.
      auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
      QTimer::singleShot(answer.delay, this, [held, send] { send(std::move(*held)); });
      return;
    }
    send(std::move(responder));
  });
  _port = static_cast<quint16>(_http->listen(QHostAddress::LocalHost, httpPort));
  if (_port == 0) return false;

  _ws = std::make_unique<QWebSocketServer>(QStringLiteral("fake"), QWebSocketServer::NonSecureMode);
  // After HTTP port 65535 the cast turns 65536 into 0, which lets the system choose. As the
  // fallback below does the same, webSocketPort() and not port() + 1 gives the real port.
  if (!_ws->listen(QHostAddress::LocalHost, static_cast<quint16>(_port + 1))) {
    // Port + 1 is taken: tests that need the pairing rule bind explicit ports instead.
    if (!_ws->listen(QHostAddress::LocalHost, 0)) return false;
  }
  connect(_ws.get(), &QWebSocketServer::newConnection, this, [this] {
    while (QWebSocket* s = _ws->nextPendingConnection()) {
      // Runs after the handshake, so a refused client sees its connection open and then close. It
      // never enters `_sockets` or `_wsUrls`, and webSocketConnected is not raised for it.
      if (_wsAdmit && !_wsAdmit(s->requestUrl())) {
        _refusedWebSockets++;
        s->close(QWebSocketProtocol::CloseCodePolicyViolated);
        s->deleteLater();
        continue;
      }
      _sockets.append(s);
      _wsUrls.append(s->requestUrl());
      connect(s, &QWebSocket::disconnected, this, [this, s] {
        _sockets.removeAll(s);
        s->deleteLater();
      });
      Q_EMIT webSocketConnected(s->requestUrl());
    }
  });
  return true;
}

quint16 FakeService::webSocketPort() const {
  return _ws ? _ws->serverPort() : 0;
}

QString FakeService::endpoint() const {
  return QStringLiteral("http://127.0.0.1:%1").arg(_port);
}

void FakeService::on(const QString& method, const QString& path, FakeHandler handler) {
  for (Script& s : _scripts) {
    if (!s.prefix && s.method == method && s.path == path) {
      s.handler = std::move(handler);
      return;
    }
  }
  _scripts.append({method, path, false, std::move(handler)});
}

// Repeating a prefix adds a second entry instead of replacing the first. _match keeps the earlier
// of two equally long prefixes, so the first one registered goes on answering.
void FakeService::onPrefix(const QString& method, const QString& prefix, FakeHandler handler) {
  _scripts.append({method, prefix, true, std::move(handler)});
}

void FakeService::clearScripts() {
  _scripts.clear();
}

// The first exact match in the list wins at once; failing that, the longest matching prefix does.
// For "/api/v1/x", the prefix "/api/v1/" (8 characters) beats "/api/" (5) in whichever order they
// were added.
const FakeService::Script* FakeService::_match(const QString& method, const QString& path) const {
  const Script* best = nullptr;
  for (const Script& s : _scripts) {
    if (s.method != QLatin1String("*") && s.method != method) continue;
    if (!s.prefix && s.path == path) return &s;
    if (s.prefix && path.startsWith(s.path) && (!best || s.path.size() > best->path.size())) best = &s;
  }
  return best;
}

QList<FakeRequest> FakeService::requestsTo(const QString& path) const {
  QList<FakeRequest> out;
  for (const FakeRequest& r : _log) {
    if (r.path == path) out.append(r);
  }
  return out;
}

int FakeService::countOf(const QString& method, const QString& path) const {
  int n = 0;
  for (const FakeRequest& r : _log) {
    if (r.method == method && r.path == path) ++n;
  }
  return n;
}

void FakeService::trickleAnswers(const QString& method, const QString& path, std::chrono::milliseconds every,
                                 int count) {
  _trickles.append({method, path, every, count});
}

int FakeService::heldCount(const QString& key) const {
  return static_cast<int>(
      std::count_if(_parked.cbegin(), _parked.cend(), [&](const Parked& p) { return p.key == key; }));
}

bool FakeService::release(const QString& key) {
  for (qsizetype i = 0; i < _parked.size(); ++i) {
    if (_parked[i].key != key) continue;
    // The search runs from the front, so the answer parked longest under the key goes first. It
    // was built when its request arrived, so scripts changed since then do not affect it.
    Parked p = _parked.takeAt(i);
    sendAnswer(p.answer, std::move(*p.responder), this);
    return true;
  }
  return false;
}

int FakeService::releaseAll(const QString& key) {
  int n = 0;
  while (release(key)) ++n;
  return n;
}

int FakeService::connectedWebSockets() const {
  return static_cast<int>(_sockets.size());
}

void FakeService::sendToWebSockets(const QByteArray& text) {
  for (QWebSocket* s : std::as_const(_sockets)) s->sendTextMessage(QString::fromUtf8(text));
}

void FakeService::sendBinaryToWebSockets(const QByteArray& bytes) {
  for (QWebSocket* s : std::as_const(_sockets)) s->sendBinaryMessage(bytes);
}

void FakeService::closeWebSockets() {
  for (QWebSocket* s : std::as_const(_sockets)) s->close();
}

}  // namespace quarn::test
