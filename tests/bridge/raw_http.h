#pragma once

// A raw HTTP/1.1 exchange over a real loopback socket, so tests control every header byte
// (an empty "Origin:", a body that is not UTF-8) while the server runs on the same thread.
#include <QByteArray>
#include <QList>
#include <QTcpSocket>
#include <QtTest>

#include <optional>

namespace quarn::test {

struct RawAnswer {
  int status = 0;  // 0: no answer
  QList<std::pair<QByteArray, QByteArray>> headers;
  QByteArray body;

  std::optional<QByteArray> header(const QByteArray& name) const {
    for (const auto& [k, v] : headers) {
      if (k.compare(name, Qt::CaseInsensitive) == 0) return v;
    }
    return std::nullopt;
  }
};

inline RawAnswer parseRawAnswer(const QByteArray& data, bool* complete) {
  RawAnswer a;
  *complete = false;
  const qsizetype end = data.indexOf("\r\n\r\n");
  if (end < 0) return a;
  const QList<QByteArray> lines = data.left(end).split('\n');
  const QList<QByteArray> statusLine = lines.value(0).trimmed().split(' ');
  a.status = statusLine.value(1).toInt();
  qsizetype length = 0;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const qsizetype colon = lines[i].indexOf(':');
    if (colon < 0) continue;
    a.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
    if (a.headers.last().first.compare("content-length", Qt::CaseInsensitive) == 0) {
      length = a.headers.last().second.toLongLong();
    }
  }
  a.body = data.mid(end + 4);
  *complete = a.body.size() >= length;
  return a;
}

// Sends `method path` with `headers` and `body`, waits up to 5 s for the whole answer.
inline RawAnswer rawRequest(quint16 port, const QByteArray& method, const QByteArray& path,
                            const QList<std::pair<QByteArray, QByteArray>>& headers,
                            const QByteArray& body = {}) {
  QTcpSocket socket;
  QByteArray received;
  QObject::connect(&socket, &QTcpSocket::readyRead, [&] { received += socket.readAll(); });
  socket.connectToHost(QHostAddress::LocalHost, port);
  if (!QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 3000)) return {};
  QByteArray text = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  for (const auto& [k, v] : headers) text += k + ": " + v + "\r\n";
  text += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
  socket.write(text);
  RawAnswer answer;
  (void)QTest::qWaitFor(
      [&] {
        bool complete = false;
        answer = parseRawAnswer(received, &complete);
        return complete;
      },
      5000);
  return answer;
}

}  // namespace quarn::test
