#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QTcpServer;
class QTcpSocket;

namespace quarn::test {

// A loopback TCP relay in front of another local port, to break connections on purpose:
//  - forward: bytes pass both ways;
//  - refuse:  a new connection is accepted and closed at once;
//  - freeze:  nothing is forwarded any more (a hung handshake, a silent peer).
class TcpRelay : public QObject {
  Q_OBJECT
 public:
  enum class Mode { forward, refuse, freeze };

  explicit TcpRelay(quint16 target, QObject* parent = nullptr);
  ~TcpRelay() override;

  bool start();
  quint16 port() const;
  void setMode(Mode mode);
  Mode mode() const { return _mode; }

  // Connections accepted so far, and those still open on the client side.
  int accepted() const { return _accepted; }
  int open() const;
  // Closes every relayed connection.
  void dropAll();

 Q_SIGNALS:
  void connectionAccepted();

 private:
  struct Pair {
    QPointer<QTcpSocket> client;
    QPointer<QTcpSocket> upstream;
  };
  void _onNewConnection();
  void _pump(Pair& pair);

  quint16 _target;
  QTcpServer* _server;
  Mode _mode = Mode::forward;
  int _accepted = 0;
  QList<Pair*> _pairs;
};

}  // namespace quarn::test
