#include "bridge_http_server.h"

#include "core/platform/heap_release.h"

#include <QMutex>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

namespace quarn {

namespace {

constexpr qsizetype kSocketBuffer = 64 * 1024;
constexpr qsizetype kMaxChunkLine = 1024;
// After a refusal, what the client still sends is read and dropped this long, so the answer is
// not lost to a reset; then the connection closes.
constexpr std::chrono::milliseconds kDrainTime{2000};
// A body at least this big, once freed, is worth handing back to the system; that happens this
// long after the last body in flight is answered, when its parsed value is gone too.
constexpr qint64 kReleaseAfter = 256 * 1024;
constexpr std::chrono::milliseconds kReleaseDelay{250};

QByteArray reasonPhrase(int status) {
  switch (status) {
    case 100:
      return "Continue";
    case 200:
      return "OK";
    case 202:
      return "Accepted";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 408:
      return "Request Timeout";
    case 413:
      return "Content Too Large";
    case 414:
      return "URI Too Long";
    case 431:
      return "Request Header Fields Too Large";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 503:
      return "Service Unavailable";
    case 505:
      return "HTTP Version Not Supported";
    default:
      return "Status";
  }
}

BridgeHttpAnswer refusal(int status, const char* code) {
  return BridgeHttpAnswer{status, QByteArray("{\"error\":\"") + code + "\"}", {}};
}

bool isTokenChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool isToken(QByteArrayView text) {
  if (text.isEmpty()) return false;
  for (char c : text)
    if (!isTokenChar(c)) return false;
  return true;
}

// Field values: visible characters, blanks and bytes past ASCII (left for the reader to decode).
bool isFieldValue(QByteArrayView text) {
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\t') || u == 0x7f) return false;
  }
  return true;
}

QByteArrayView trimmedBlanks(QByteArrayView text) {
  while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t')) text = text.sliced(1);
  while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\t')) text.chop(1);
  return text;
}

// Digits only, at most 18 of them (so the value fits without overflow); none otherwise.
std::optional<qint64> decimalLength(QByteArrayView text) {
  if (text.isEmpty() || text.size() > 18) return std::nullopt;
  qint64 value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// A chunk-size line: hexadecimal digits, then nothing or ";" and extensions.
std::optional<qint64> chunkSize(QByteArrayView line) {
  const qsizetype semicolon = line.indexOf(';');
  const QByteArrayView digits = trimmedBlanks(semicolon < 0 ? line : line.first(semicolon));
  if (digits.isEmpty() || digits.size() > 15) return std::nullopt;
  qint64 value = 0;
  for (char c : digits) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0) return std::nullopt;
    value = value * 16 + d;
  }
  return value;
}

// A target that decodes to itself: unreserved characters and slashes, no query, no "//" that
// would read as an authority.
bool isPlainPath(QByteArrayView target) {
  if (target.startsWith("//")) return false;
  for (char c : target) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '/' || c == '-' || c == '.' || c == '_' || c == '~';
    if (!plain) return false;
  }
  return true;
}

}  // namespace

std::optional<QByteArray> BridgeHttpRequest::header(QByteArrayView name) const {
  for (const auto& [k, v] : headers)
    if (QByteArrayView(k).compare(name, Qt::CaseInsensitive) == 0) return v;
  return std::nullopt;
}

// One accepted socket: reads requests one after another and writes their answers in order.
class BridgeHttpConnection : public QObject {
 public:
  // `_open` already counts the connection, in `place`.
  BridgeHttpConnection(BridgeHttpServer* server, std::shared_ptr<BridgeHttpServer::Place> place,
                       QTcpSocket* socket)
      : QObject(place->loop->home),
        _server(server),
        _place(std::move(place)),
        _gate(_place->loop->gate),
        _socket(socket) {
    _socket->setParent(this);
    _socket->setReadBufferSize(kSocketBuffer);
    // Each answer goes out in one write as soon as it is made: nothing waits for an ACK.
    _socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    _timer.setSingleShot(true);
    QObject::connect(&_timer, &QTimer::timeout, this, [this] { _timedOut(); });
    QObject::connect(_socket, &QTcpSocket::readyRead, this, [this] { _process(); });
    QObject::connect(_socket, &QTcpSocket::disconnected, this, [this] { _closed(); });
    _arm(_server->_limits.headTimeout);
  }
  ~BridgeHttpConnection() override {
    if (!_gone) _server->_leave(*_place);
    _unreserve();
  }

  // Another connection takes the place of this one.
  void evict() {
    if (_gone) return;
    _socket->abort();
    _closed();
  }

  BridgeHttpReply reply(quint64 sequence) { return BridgeHttpReply(_gate, this, sequence); }

  void answer(quint64 sequence, BridgeHttpAnswer answer) {
    if (_state != State::serving || sequence != _sequence) return;
    _write(answer, !_keepAlive);
    _unreserve();
    if (!_keepAlive) {
      _finish();
      return;
    }
    _startRequest();
    // Input that came while the request was served is read on the next turn of the event loop, so
    // an answer sent from inside the handler never re-enters it; new input brings its own signal.
    if (!_unread().isEmpty() || _socket->bytesAvailable() > 0)
      QTimer::singleShot(0, this, [this] { _process(); });
  }

 private:
  enum class State { line, headers, body, chunkSize, chunkData, chunkEnd, trailers, serving, draining, done };

  void _startRequest() {
    _state = State::line;
    _request = BridgeHttpRequest{};
    _headerBytes = 0;
    _remaining = 0;
    _arm(_server->_limits.idleTimeout);
  }

  // The connection times out `after` from now. The timer is only restarted when it would fire
  // later than that; firing early, it re-arms itself for the rest (a timer start per request
  // costs more than the clock read).
  void _arm(std::chrono::milliseconds after) {
    _due = std::chrono::steady_clock::now() + after;
    if (_timer.isActive() && _timerDue <= _due) return;
    _timerDue = _due;
    _timer.start(after);
  }

  // The unread input: what arrived, less what the requests before took.
  QByteArrayView _unread() const { return QByteArrayView(_in).sliced(_at); }

  // Takes one CRLF-terminated line from the buffer: false when none is complete yet. A bare LF or
  // CR, or a line longer than `limit`, refuses the request with `status`. The line stays valid
  // until the buffer is next changed.
  bool _takeLine(QByteArrayView* line, qsizetype limit, int status, const char* code) {
    const QByteArrayView in = _unread();
    const qsizetype lf = in.indexOf('\n');
    if (lf < 0) {
      if (in.size() > limit) _refuse(status, code);
      return false;
    }
    if (lf == 0 || in[lf - 1] != '\r' || lf - 1 > limit) {
      _refuse(lf - 1 > limit ? status : 400, lf - 1 > limit ? code : "malformed_request");
      return false;
    }
    *line = in.first(lf - 1);
    _at += lf + 1;
    if (line->contains('\r')) {
      _refuse(400, "malformed_request");
      return false;
    }
    return true;
  }

  void _process() {
    if (_state == State::draining) {
      _socket->readAll();  // dropped
      return;
    }
    if (_state == State::serving || _state == State::done) return;
    // Read straight onto the end of the buffer: no array per read.
    const qint64 available = _socket->bytesAvailable();
    if (available > 0) {
      const qsizetype had = _in.size();
      _in.resize(had + qsizetype(available));
      const qint64 n = _socket->read(_in.data() + had, available);
      _in.resize(had + qsizetype(std::max<qint64>(n, 0)));
    }
    _parse();
    // What the requests took goes at once; a refusal may have emptied the buffer already.
    if (_at >= _in.size()) {
      // A buffer grown by a burst of input goes; an ordinary one is kept for the next read.
      if (_in.capacity() > 2 * kSocketBuffer) {
        _in = QByteArray();
      } else {
        _in.resize(0);
      }
    } else if (_at > 0) {
      _in.remove(0, _at);
    }
    _at = 0;
  }

  void _parse() {
    const BridgeHttpLimits& limits = _server->_limits;
    for (;;) {
      QByteArrayView line;
      switch (_state) {
        case State::line:
          if (!_takeLine(&line, limits.maxRequestLine, 414, "request_line_too_long")) return;
          if (line.isEmpty()) continue;  // blank lines between requests are allowed
          if (!_readRequestLine(line)) return;
          _state = State::headers;
          continue;
        case State::headers:
          if (!_takeLine(&line, limits.maxHeaderBytes - _headerBytes, 431, "headers_too_large")) return;
          if (!line.isEmpty()) {
            if (!_readHeader(line)) return;
            continue;
          }
          if (!_headComplete()) return;
          continue;
        case State::body:
          if (!_takeBody()) return;
          _serve();
          return;
        case State::chunkSize: {
          if (!_takeLine(&line, kMaxChunkLine, 400, "malformed_chunk")) return;
          const std::optional<qint64> size = chunkSize(line);
          if (!size) return _refuse(400, "malformed_chunk");
          if (*size > limits.maxBodyBytes - _request.body.size()) return _refuse(413, "body_too_large");
          if (!_reserve(*size)) return _refuse(503, "server_busy");
          _remaining = *size;
          _state = *size == 0 ? State::trailers : State::chunkData;
          continue;
        }
        case State::chunkData:
          if (!_takeBody()) return;
          _state = State::chunkEnd;
          continue;
        case State::chunkEnd:
          if (_unread().size() < 2) return;
          if (!_unread().startsWith("\r\n")) return _refuse(400, "malformed_chunk");
          _at += 2;
          _state = State::chunkSize;
          continue;
        case State::trailers:
          if (!_takeLine(&line, limits.maxHeaderBytes - _headerBytes, 431, "headers_too_large")) return;
          if (!line.isEmpty()) {
            _headerBytes += line.size() + 2;
            continue;  // trailer fields are read and dropped
          }
          _serve();
          return;
        case State::serving:
        case State::draining:
        case State::done:
          return;
      }
    }
  }

  // Moves up to the bytes still expected from the buffer into the body: true once they are all in.
  bool _takeBody() {
    const QByteArrayView in = _unread();
    const qsizetype take = qsizetype(std::min<qint64>(_remaining, in.size()));
    if (_request.body.isEmpty() && take == _remaining) {
      _request.body = in.first(take).toByteArray();  // the whole body in one piece
    } else {
      _request.body += in.first(take);
    }
    _at += take;
    _remaining -= take;
    return _remaining == 0;
  }

  bool _readRequestLine(QByteArrayView line) {
    // Exactly three parts, split by single spaces.
    const qsizetype first = line.indexOf(' ');
    const qsizetype second = first < 0 ? -1 : line.indexOf(' ', first + 1);
    if (second < 0 || line.indexOf(' ', second + 1) >= 0) {
      _refuse(400, "malformed_request");
      return false;
    }
    const QByteArrayView method = line.first(first);
    const QByteArrayView target = line.sliced(first + 1, second - first - 1);
    const QByteArrayView version = line.sliced(second + 1);
    if (!isToken(method) || !target.startsWith('/')) {
      _refuse(400, "malformed_request");
      return false;
    }
    for (char c : target) {
      const auto u = static_cast<unsigned char>(c);
      if (u <= 0x20 || u >= 0x7f) {
        _refuse(400, "malformed_request");
        return false;
      }
    }
    if (version == "HTTP/1.1") {
      _keepAlive = true;
    } else if (version == "HTTP/1.0") {
      _keepAlive = false;
    } else {
      _refuse(version.startsWith("HTTP/") ? 505 : 400, "malformed_request");
      return false;
    }
    _http10 = version == "HTTP/1.0";
    _request.method = method.toByteArray();
    _request.target = target.toByteArray();
    if (isPlainPath(target)) {
      // Nothing to decode and no query: the path is the target as sent.
      _request.path = QString::fromLatin1(target);
      return true;
    }
    const QUrl url = QUrl::fromEncoded(_request.target, QUrl::StrictMode);
    if (!url.isValid()) {
      _refuse(400, "malformed_request");
      return false;
    }
    _request.path = url.path(QUrl::FullyDecoded);
    _request.query = QUrlQuery(url);
    return true;
  }

  bool _readHeader(QByteArrayView line) {
    _headerBytes += line.size() + 2;
    if (int(_request.headers.size()) >= _server->_limits.maxHeaders) {
      _refuse(431, "headers_too_large");
      return false;
    }
    // A line starting with a blank continues the previous one (obsolete folding): refused.
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0 || !isToken(line.first(colon))) {
      _refuse(400, "malformed_header");
      return false;
    }
    const QByteArrayView value = trimmedBlanks(line.sliced(colon + 1));
    if (!isFieldValue(value)) {
      _refuse(400, "malformed_header");
      return false;
    }
    if (_request.headers.isEmpty()) _request.headers.reserve(8);
    _request.headers.emplaceBack(line.first(colon).toByteArray(), value.toByteArray());
    return true;
  }

  // The head is read: decide how the body is framed, let the owner refuse, then read the body.
  bool _headComplete() {
    const BridgeHttpLimits& limits = _server->_limits;
    std::optional<qint64> length;
    int codings = 0;
    bool chunked = false;
    for (const auto& [name, value] : _request.headers) {
      if (name.compare("content-length", Qt::CaseInsensitive) == 0) {
        const std::optional<qint64> n = decimalLength(value);
        if (!n || (length && *length != *n)) {
          _refuse(400, "bad_content_length");
          return false;
        }
        length = n;
      } else if (name.compare("transfer-encoding", Qt::CaseInsensitive) == 0) {
        ++codings;
        chunked = value.compare("chunked", Qt::CaseInsensitive) == 0;
      } else if (name.compare("connection", Qt::CaseInsensitive) == 0) {
        const QByteArray option = value.toLower();
        if (option.contains("close")) _keepAlive = false;
        if (option.contains("keep-alive") && _http10) _keepAlive = true;
      }
    }
    if (codings > 0 && (codings > 1 || !chunked || length || _http10)) {
      _refuse(400, "bad_transfer_encoding");
      return false;
    }
    // Origin, nonce and method first: a stranger learns nothing about the limits.
    if (std::optional<BridgeHttpAnswer> refused = _server->_check(_request)) {
      _refuseWith(*refused);
      return false;
    }
    if (!_server->_trust(*_place)) {
      evict();  // its place went to a newcomer meanwhile
      return false;
    }
    _arm(limits.idleTimeout);
    if (length && *length > limits.maxBodyBytes) {
      _refuse(413, "body_too_large");
      return false;
    }
    if (length && *length > 0) {
      if (!_reserve(*length)) {
        _refuse(503, "server_busy");
        return false;
      }
      _request.body.reserve(qsizetype(*length));
    }
    if (const auto expect = _request.header("expect")) {
      if (expect->compare("100-continue", Qt::CaseInsensitive) != 0) {
        _refuse(400, "bad_expect");
        return false;
      }
      if (!_http10) _socket->write("HTTP/1.1 100 Continue\r\n\r\n");
    }
    if (chunked) {
      _state = State::chunkSize;
    } else if (length && *length > 0) {
      _remaining = *length;
      _state = State::body;
    } else {
      _serve();
    }
    return true;
  }

  void _serve() {
    // The timer may still fire while the request is served; it does nothing then.
    _state = State::serving;
    const quint64 sequence = ++_sequence;
    BridgeHttpRequest request = std::move(_request);
    _request = BridgeHttpRequest{};
    _server->_handler(std::move(request), reply(sequence));
  }

  // The head and body go to the socket as one buffer, sent now rather than on the next turn of
  // the event loop.
  void _write(const BridgeHttpAnswer& answer, bool close) {
    QByteArray out;
    qsizetype extra = 0;
    for (const auto& [name, value] : answer.headers) extra += name.size() + value.size() + 4;
    out.reserve(160 + extra + answer.body.size());
    out.append("HTTP/1.1 ").append(QByteArray::number(answer.status)).append(' ');
    out.append(reasonPhrase(answer.status));
    out.append("\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: ");
    out.append(QByteArray::number(answer.body.size())).append("\r\n");
    for (const auto& [name, value] : answer.headers)
      out.append(name).append(": ").append(value).append("\r\n");
    out.append(close ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n");
    out.append(answer.body);
    _socket->write(out);
    _socket->flush();
  }

  void _refuse(int status, const char* code) { _refuseWith(refusal(status, code)); }

  bool _reserve(qint64 bytes) {
    if (!_server->_reserve(bytes)) return false;
    _reserved += bytes;
    return true;
  }
  void _unreserve() {
    if (_reserved == 0) return;
    _server->_unreserve(_reserved, _place->loop);
    _reserved = 0;
  }

  // Answers and closes: what the client still sends is dropped for a moment so it reads the answer.
  void _refuseWith(const BridgeHttpAnswer& answer) {
    _write(answer, true);
    _in = QByteArray();
    _at = 0;
    _request = BridgeHttpRequest{};
    _unreserve();
    _state = State::draining;
    _socket->readAll();
    _arm(kDrainTime);
    _halfCloseWhenWritten();
  }

  // Ends the sending side once the answer is out: the client reads it and then the end of the
  // stream, while this side keeps dropping what still arrives.
  void _halfCloseWhenWritten() {
    _socket->flush();
    if (_socket->bytesToWrite() > 0) {
      QObject::connect(_socket, &QTcpSocket::bytesWritten, this, [this] {
        if (_socket->bytesToWrite() == 0 && _state == State::draining) _shutdownSending();
      });
      return;
    }
    _shutdownSending();
  }
  void _shutdownSending() {
    const qintptr fd = _socket->socketDescriptor();
#ifdef Q_OS_WIN
    if (fd != -1) ::shutdown(SOCKET(fd), SD_SEND);
#else
    if (fd != -1) ::shutdown(int(fd), SHUT_WR);
#endif
  }

  void _finish() {
    _state = State::done;
    // A client that never reads its answer does not keep the handle either.
    _arm(kDrainTime);
    _socket->disconnectFromHost();
  }

  void _timedOut() {
    const auto now = std::chrono::steady_clock::now();
    if (now < _due) {
      _timerDue = _due;
      _timer.start(std::chrono::ceil<std::chrono::milliseconds>(_due - now));
      return;
    }
    switch (_state) {
      case State::line:
        if (_in.isEmpty()) return _finish();  // idle between requests
        [[fallthrough]];
      case State::headers:
      case State::body:
      case State::chunkSize:
      case State::chunkData:
      case State::chunkEnd:
      case State::trailers:
        _write(refusal(408, "request_timeout"), true);
        return _finish();
      case State::draining:
      case State::done:
        _socket->abort();
        return _closed();
      case State::serving:
        return;
    }
  }

  void _closed() {
    if (_gone) return;
    _gone = true;
    _server->_leave(*_place);
    _state = State::done;
    _timer.stop();
    deleteLater();
  }

  BridgeHttpServer* _server;
  std::shared_ptr<BridgeHttpServer::Place> _place;
  std::shared_ptr<BridgeHttpReply::Gate> _gate;
  QTcpSocket* _socket;
  QTimer _timer;
  State _state = State::line;
  QByteArray _in;
  qsizetype _at = 0;                                // where the unread input starts in `_in`
  std::chrono::steady_clock::time_point _due;       // when the connection times out
  std::chrono::steady_clock::time_point _timerDue;  // when the running timer fires
  BridgeHttpRequest _request;
  qsizetype _headerBytes = 0;
  qint64 _remaining = 0;
  qint64 _reserved = 0;  // of the body budget, held until the request is answered
  bool _keepAlive = true;
  bool _http10 = false;
  bool _gone = false;
  quint64 _sequence = 0;
};

// What a reply needs to reach its connection from another thread: the serving thread's object,
// taken away (under the lock) before the server closes.
struct BridgeHttpReply::Gate {
  QMutex lock;
  QObject* home = nullptr;
};

BridgeHttpReply::BridgeHttpReply(std::shared_ptr<Gate> gate, BridgeHttpConnection* connection,
                                 quint64 sequence)
    : _gate(std::move(gate)), _connection(connection), _sequence(sequence) {}

void BridgeHttpReply::send(BridgeHttpAnswer answer) const {
  if (!_gate) return;
  QMutexLocker locked(&_gate->lock);
  QObject* home = _gate->home;
  if (!home) return;
  if (QThread::currentThread() == home->thread()) {
    locked.unlock();
    if (BridgeHttpConnection* c = _connection.data()) c->answer(_sequence, std::move(answer));
    return;
  }
  // The connection is only looked at on its own thread, where it may be gone by then.
  QMetaObject::invokeMethod(
      home,
      [connection = _connection, sequence = _sequence, answer = std::move(answer)]() mutable {
        if (BridgeHttpConnection* c = connection.data()) c->answer(sequence, std::move(answer));
      },
      Qt::QueuedConnection);
}

// Hands each accepted descriptor to the server before any socket object exists for it, so the
// socket is made on the thread that serves it.
class BridgeHttpListener : public QTcpServer {
 public:
  BridgeHttpListener(BridgeHttpServer* server, QObject* parent) : QTcpServer(parent), _server(server) {}

 protected:
  void incomingConnection(qintptr descriptor) override { _server->_incoming(descriptor); }

 private:
  BridgeHttpServer* _server;
};

BridgeHttpServer::BridgeHttpServer(HeadCheck check, Handler handler, BridgeHttpLimits limits)
    : _check(std::move(check)), _handler(std::move(handler)), _limits(limits) {
  for (int i = 0; i < std::max(1, _limits.servingThreads); ++i) {
    auto loop = std::make_unique<Loop>();
    loop->thread.setObjectName(QStringLiteral("bridge-http-%1").arg(i));
    loop->home = new QObject;
    loop->home->moveToThread(&loop->thread);
    loop->gate = std::make_shared<BridgeHttpReply::Gate>();
    loop->gate->home = loop->home;
    loop->release = new QTimer;
    loop->release->setSingleShot(true);
    loop->release->setInterval(kReleaseDelay);
    QObject::connect(loop->release, &QTimer::timeout, loop->release, [] { HeapRelease::releaseFreeHeap(); });
    loop->release->moveToThread(&loop->thread);
    loop->thread.start();
    _loops.push_back(std::move(loop));
  }
  QObject* first = _loops.front()->home;
  QMetaObject::invokeMethod(
      first, [this, first] { _tcp = new BridgeHttpListener(this, first); }, Qt::BlockingQueuedConnection);
}

BridgeHttpServer::~BridgeHttpServer() {
  for (const auto& loop : _loops) {
    QMutexLocker locked(&loop->gate->lock);
    loop->gate->home = nullptr;
  }
  // The listener goes first, so no descriptor is handed to a loop that has closed.
  QMetaObject::invokeMethod(
      _loops.front()->home, [this] { delete _tcp; }, Qt::BlockingQueuedConnection);
  // Connections go next, while the counts they update still exist.
  for (const auto& loop : _loops) {
    QObject* home = loop->home;
    QTimer* release = loop->release;
    QMetaObject::invokeMethod(
        home,
        [home, release] {
          const QObjectList connections = home->children();
          qDeleteAll(connections);
          delete release;
        },
        Qt::BlockingQueuedConnection);
    loop->thread.quit();
  }
  for (const auto& loop : _loops) {
    loop->thread.wait();
    delete loop->home;  // childless, and its thread has ended
  }
}

quint16 BridgeHttpServer::listen(const QHostAddress& address, quint16 port) {
  quint16 bound = 0;
  QMetaObject::invokeMethod(
      _loops.front()->home,
      [&] {
        if (_tcp->listen(address, port)) bound = _tcp->serverPort();
      },
      Qt::BlockingQueuedConnection);
  return bound;
}

void BridgeHttpServer::_incoming(qintptr descriptor) {
  if (_open.load() >= _limits.maxConnections && !_evictStranger()) {
    // Over the cap: a short refusal, and the handle is given back at once.
    auto* socket = new QTcpSocket(_tcp);
    if (!socket->setSocketDescriptor(descriptor)) {
      delete socket;
      return;
    }
    const BridgeHttpAnswer busy = refusal(503, "too_many_connections");
    socket->write(
        "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json; charset=utf-8\r\n"
        "Content-Length: " +
        QByteArray::number(busy.body.size()) + "\r\nConnection: close\r\n\r\n" + busy.body);
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    socket->disconnectFromHost();
    return;
  }
  // Counted here, on the one thread that accepts, so the cap holds however the loops run.
  ++_open;
  auto place = std::make_shared<Place>();
  place->loop = _loops[_next++ % _loops.size()].get();
  {
    QMutexLocker locked(&_placesLock);
    _strangers.push_back(place);
  }
  if (place->loop->home->thread() == QThread::currentThread()) {
    _adopt(std::move(place), descriptor);
    return;
  }
  QObject* home = place->loop->home;
  QMetaObject::invokeMethod(
      home, [this, place = std::move(place), descriptor] { _adopt(place, descriptor); },
      Qt::QueuedConnection);
}

void BridgeHttpServer::_adopt(std::shared_ptr<Place> place, qintptr descriptor) {
  auto* socket = new QTcpSocket;
  if (!socket->setSocketDescriptor(descriptor)) {
    delete socket;
    _leave(*place);
    return;
  }
  auto* connection = new BridgeHttpConnection(this, place, socket);
  QMutexLocker locked(&_placesLock);
  if (place->evicted) {
    locked.unlock();
    connection->evict();  // its place went to a newcomer before it was served
    return;
  }
  place->connection = connection;
}

bool BridgeHttpServer::_evictStranger() {
  std::shared_ptr<Place> oldest;
  QPointer<BridgeHttpConnection> connection;
  {
    QMutexLocker locked(&_placesLock);
    if (_strangers.empty()) return false;
    oldest = std::move(_strangers.front());
    _strangers.pop_front();
    oldest->stranger = false;
    oldest->evicted = true;
    connection = oldest->connection;
  }
  if (oldest->counted.exchange(false)) --_open;
  // The connection is only touched on its own thread; one not made yet closes when it is.
  QMetaObject::invokeMethod(
      oldest->loop->home,
      [connection] {
        if (BridgeHttpConnection* c = connection.data()) c->evict();
      },
      Qt::QueuedConnection);
  return true;
}

bool BridgeHttpServer::_trust(Place& place) {
  QMutexLocker locked(&_placesLock);
  if (place.evicted) return false;
  if (place.stranger) {
    place.stranger = false;
    _strangers.remove_if([&](const std::shared_ptr<Place>& p) { return p.get() == &place; });
  }
  return true;
}

void BridgeHttpServer::_leave(Place& place) {
  {
    QMutexLocker locked(&_placesLock);
    if (place.stranger) {
      place.stranger = false;
      _strangers.remove_if([&](const std::shared_ptr<Place>& p) { return p.get() == &place; });
    }
  }
  if (place.counted.exchange(false)) --_open;
}

bool BridgeHttpServer::_reserve(qint64 bytes) {
  qint64 held = _inFlight.load();
  do {
    if (bytes > _limits.maxBodyBytesInFlight - held) return false;
  } while (!_inFlight.compare_exchange_weak(held, held + bytes));
  if (bytes >= kReleaseAfter) _releaseDue = true;
  return true;
}

void BridgeHttpServer::_unreserve(qint64 bytes, Loop* loop) {
  if (_inFlight.fetch_sub(bytes) != bytes || !_releaseDue.exchange(false)) return;
  loop->release->start();
}

}  // namespace quarn
