#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QUrlQuery>

#include <atomic>
#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QTcpServer;
class QTimer;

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

class BridgeHttpServer;

// Where the answer of one served request goes; it may be sent from any thread. Sending after the
// client left, after the server closed, or a second time does nothing.
class BridgeHttpReply {
 public:
  void send(BridgeHttpAnswer answer) const;

 private:
  friend class BridgeHttpConnection;
  friend class BridgeHttpServer;
  struct Gate;
  BridgeHttpReply(std::shared_ptr<Gate> gate, BridgeHttpConnection* connection, quint64 sequence);
  std::shared_ptr<Gate> _gate;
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
  // Every request body being read or served, together: a request past it is refused with 503.
  qsizetype maxBodyBytesInFlight = 16 * 1024 * 1024;
  int maxConnections = 128;
  // A new connection that has not sent a whole request head this long is closed.
  std::chrono::milliseconds headTimeout{2000};
  // A connection waiting for its next request, or a request's body still arriving, this long is
  // closed.
  std::chrono::milliseconds idleTimeout{30000};
  // Threads that serve connections (each connection stays on one).
  int servingThreads = 2;
};

// A small HTTP/1.1 server for the loopback bridge: persistent connections, Content-Length and
// chunked bodies. The request line and headers are read and checked before any body byte is
// kept, so a refused or oversized request costs no memory; malformed input gets 400, headers past
// the limits 431, a body past its limit 413, bodies past the budget of all requests together 503,
// each followed by a closed connection.
//
// A connection counts as a stranger until one of its requests passes the head check. When every
// place is taken, the stranger that came first gives its place to the newcomer, so connections
// that never send a request cannot keep the clients that know the nonce out.
//
// Sockets are served on threads of the server's own, so requests neither wait for nor hold up
// the thread that owns the server: the head check and the handler run there (on several at once,
// one connection never on two), and whatever the handler needs from its owner's thread it must
// hand over itself.
class BridgeHttpServer {
 public:
  // Looks at a request's line and headers before its body is read: an answer refuses the request
  // (and closes the connection), none lets the body be read and the request served. Runs on a
  // serving thread.
  using HeadCheck = std::function<std::optional<BridgeHttpAnswer>(const BridgeHttpRequest&)>;
  // Serves a whole request on a serving thread; the answer may be sent later, from any thread,
  // through the reply.
  using Handler = std::function<void(BridgeHttpRequest, BridgeHttpReply)>;

  BridgeHttpServer(HeadCheck check, Handler handler, BridgeHttpLimits limits = {});
  // Closes the listener and every connection and ends the serving threads; no handler runs after.
  ~BridgeHttpServer();
  BridgeHttpServer(const BridgeHttpServer&) = delete;
  BridgeHttpServer& operator=(const BridgeHttpServer&) = delete;

  // Binds; the bound port, 0 when binding failed.
  quint16 listen(const QHostAddress& address, quint16 port);
  // Connections open right now.
  int connectionCount() const { return _open.load(); }
  // Bytes of request bodies being read or served right now.
  qint64 bodyBytesInFlight() const { return _inFlight.load(); }
  const BridgeHttpLimits& limits() const { return _limits; }

 private:
  friend class BridgeHttpConnection;
  friend class BridgeHttpListener;
  // One serving thread and the object on it that holds its connections.
  struct Loop {
    QThread thread;
    QObject* home = nullptr;
    std::shared_ptr<BridgeHttpReply::Gate> gate;
    QTimer* release = nullptr;  // hands the freed heap back once a burst is over (on the thread)
  };
  // A connection's place among the open ones, shared by the connection and the listener.
  struct Place {
    Loop* loop = nullptr;
    QPointer<BridgeHttpConnection> connection;  // set on its thread, under `_placesLock`
    std::atomic<bool> counted{true};            // still counted in `_open`
    std::atomic<bool> evicted{false};
    bool stranger = true;  // in `_strangers` (under `_placesLock`)
  };
  // A socket accepted on the listener's thread: served on the next loop, or refused when full.
  void _incoming(qintptr descriptor);
  void _adopt(std::shared_ptr<Place> place, qintptr descriptor);
  // Makes room by closing the stranger that came first: false when there is none.
  bool _evictStranger();
  // The connection passed a head check: it keeps its place. False when it was evicted already.
  bool _trust(Place& place);
  // The connection is gone: its place is free.
  void _leave(Place& place);
  // Takes `bytes` of the body budget: false when they do not fit.
  bool _reserve(qint64 bytes);
  // Gives back what `_reserve` took; the heap is handed back to the system once a burst is over.
  void _unreserve(qint64 bytes, Loop* loop);

  HeadCheck _check;
  Handler _handler;
  BridgeHttpLimits _limits;
  std::vector<std::unique_ptr<Loop>> _loops;
  QTcpServer* _tcp = nullptr;  // on the first loop
  size_t _next = 0;            // the loop the next connection goes to (listener's thread)
  std::atomic<int> _open{0};
  std::atomic<qint64> _inFlight{0};
  std::atomic<bool> _releaseDue{false};  // a body past kReleaseAfter was held since the last release
  QMutex _placesLock;
  std::list<std::shared_ptr<Place>> _strangers;  // oldest first
};

}  // namespace quarn
