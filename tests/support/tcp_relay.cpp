/*
 * Accepts loopback connections and opens a second socket to the target port for each one it
 * relays. _pump() copies whatever waits in either direction; it runs when either socket has data,
 * when the upstream connects and when the mode returns to forward. It looks at the mode on each
 * run, so a change also affects connections that are already open.
 */
#include "tcp_relay.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace quarn::test {

TcpRelay::TcpRelay(quint16 target, QObject* parent)
    : QObject(parent), _target(target), _server(new QTcpServer(this)) {
  connect(_server, &QTcpServer::newConnection, this, &TcpRelay::_onNewConnection);
}

TcpRelay::~TcpRelay() {
  // Aborting first lets the disconnected handlers run while the pairs they captured still exist.
  // The sockets are children of the relay, so deleting the pairs does not delete them.
  dropAll();
  qDeleteAll(_pairs);
}

bool TcpRelay::start() {
  // Port 0 lets the system pick a free port, which port() reports afterwards.
  return _server->listen(QHostAddress::LocalHost, 0);
}

quint16 TcpRelay::port() const {
  return _server->serverPort();
}

void TcpRelay::setMode(Mode mode) {
  _mode = mode;
  // Bytes that arrived during a freeze will not raise readyRead again, so they have to be pumped
  // here.
  if (mode == Mode::forward)
    for (Pair* pair : _pairs) _pump(*pair);
}

int TcpRelay::open() const {
  int n = 0;
  for (const Pair* pair : _pairs)
    if (pair->client && pair->client->state() == QAbstractSocket::ConnectedState) ++n;
  return n;
}

void TcpRelay::dropAll() {
  for (Pair* pair : _pairs) {
    if (pair->client) pair->client->abort();
    if (pair->upstream) pair->upstream->abort();
  }
}

void TcpRelay::_onNewConnection() {
  while (QTcpSocket* client = _server->nextPendingConnection()) {
    ++_accepted;
    client->setParent(this);
    if (_mode == Mode::refuse) {
      client->abort();
      client->deleteLater();
      Q_EMIT connectionAccepted();
      continue;
    }
    auto* pair = new Pair{client, new QTcpSocket(this)};
    _pairs << pair;
    QTcpSocket* upstream = pair->upstream;
    connect(client, &QTcpSocket::readyRead, this, [this, pair] { _pump(*pair); });
    connect(upstream, &QTcpSocket::readyRead, this, [this, pair] { _pump(*pair); });
    connect(upstream, &QTcpSocket::connected, this, [this, pair] { _pump(*pair); });
    connect(client, &QTcpSocket::disconnected, this, [pair] {
      if (pair->upstream) pair->upstream->disconnectFromHost();
    });
    connect(upstream, &QTcpSocket::disconnected, this, [this, pair] {
      // During a freeze the client is not told that the upstream closed; it just sees silence.
      if (_mode != Mode::freeze && pair->client) pair->client->disconnectFromHost();
    });
    upstream->connectToHost(QHostAddress::LocalHost, _target);
    Q_EMIT connectionAccepted();
  }
}

void TcpRelay::_pump(Pair& pair) {
  if (_mode == Mode::freeze || !pair.client || !pair.upstream) return;
  // Early client bytes stay in the socket's buffer until the connected signal pumps again.
  if (pair.upstream->state() != QAbstractSocket::ConnectedState) return;
  if (pair.client->bytesAvailable()) pair.upstream->write(pair.client->readAll());
  if (pair.upstream->bytesAvailable()) pair.client->write(pair.upstream->readAll());
}

}  // namespace quarn::test
