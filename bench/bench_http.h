#pragma once

// Plain blocking HTTP/1.1 reading for the benches' loopback clients.
#include <QByteArray>
#include <QTcpSocket>

#include <optional>

namespace quarn::bench {

// Takes one answer (headers and a Content-Length body) off the front of `pending`, reading `s`
// as needed: its body when the status is 200, nothing for another status or when no more comes
// within `waitMs`.
inline std::optional<QByteArray> takeHttpAnswer(QTcpSocket& s, QByteArray& pending, int waitMs) {
  for (;;) {
    const qsizetype end = pending.indexOf("\r\n\r\n");
    if (end >= 0) {
      const QByteArray head = pending.left(end).toLower();
      const qsizetype at = head.indexOf("content-length:");
      const qsizetype length =
          at < 0 ? 0 : head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toLongLong();
      if (pending.size() >= end + 4 + length) {
        const QByteArray body = pending.mid(end + 4, length);
        pending.remove(0, end + 4 + length);
        if (!head.startsWith("http/1.1 200")) return std::nullopt;
        return body;
      }
    }
    if (!s.waitForReadyRead(waitMs)) return std::nullopt;
    pending += s.readAll();
  }
}

}  // namespace quarn::bench
