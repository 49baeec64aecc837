// The stand-in restarted: a token the earlier run handed out still opens its HTTP routes and its
// WebSocket, as it does on the service, which keeps its tokens across restarts.
#include "standin_process.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QWebSocket>
#include <QtTest>

#include <nlohmann/json.hpp>

using namespace quarn::test;

namespace {

// The answer status of `method` `path` on `standin` with `token` as the bearer (0: none).
int statusOf(const StandinProcess& standin, const QByteArray& method, const QString& path,
             const QByteArray& token, const QByteArray& body = {}, QByteArray* answer = nullptr) {
  QNetworkAccessManager http;
  QNetworkRequest request(QUrl(standin.endpoint() + path));
  request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
  // With an empty token the header is left out altogether, as the refresh request needs no bearer.
  if (!token.isEmpty()) request.setRawHeader("Authorization", "Bearer " + token);
  // A stalled request is aborted after 10 s, which still emits finished, so the loop below ends
  // and the status reads 0.
  request.setTransferTimeout(10000);
  QNetworkReply* reply = http.sendCustomRequest(request, method, body);
  QEventLoop loop;
  // Connecting after the send is in time, because the reply finishes from the event loop, which
  // has not run yet.
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  loop.exec();
  if (answer) *answer = reply->readAll();
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  reply->deleteLater();
  return status;
}

}  // namespace

class TestStandinRestart : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void tokenOfAnEarlierRun_data() {
    QTest::addColumn<bool>("issued");
    QTest::newRow("a token the earlier run issued") << true;
    QTest::newRow("not a token") << false;
  }
  void tokenOfAnEarlierRun() {
    QFETCH(bool, issued);
    QByteArray token = "not-a-token";
    if (issued) {
      // This run is local to the block and is destroyed before the second is built, so the token
      // string is all the test carries over.
      StandinProcess first(QStringLiteral(QUARN_STANDIN_PATH), {});
      QVERIFY(first.port != 0);
      QByteArray answer;
      QCOMPARE(statusOf(first, "POST", QStringLiteral("/api/v1/auth/refresh-token"), {},
                        R"({"refresh_token":"earlier"})", &answer),
               200);
      // With exceptions off, a bad body gives a discarded value that is not an object, so the
      // check below fails and prints the answer.
      const nlohmann::json tokens = nlohmann::json::parse(answer.toStdString(), nullptr, false);
      QVERIFY2(tokens.is_object() && tokens.contains("access_token"), answer.constData());
      token = QByteArray::fromStdString(tokens["access_token"].get<std::string>());
    }
    StandinProcess second(QStringLiteral(QUARN_STANDIN_PATH), {});
    QVERIFY(second.port != 0);
    const int http = statusOf(second, "GET", QStringLiteral("/api/v1/user/preferences"), token);
    QCOMPARE(http == 200, issued);

    QWebSocket socket;
    // The spies are attached before open(), so an early signal is not missed.
    QSignalSpy connected(&socket, &QWebSocket::connected);
    QSignalSpy closed(&socket, &QWebSocket::disconnected);
    QSignalSpy pongs(&socket, &QWebSocket::pong);
    // The WebSocket listens on the port after the HTTP one. The token is percent-encoded because
    // it travels in the query.
    socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws?token=%2")
                         .arg(second.port + 1)
                         .arg(QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(token))))));
    // Accepts either signal, so a refusal ends the wait early.
    QTRY_VERIFY_WITH_TIMEOUT(connected.size() == 1 || closed.size() == 1, 10000);
    if (issued) {
      // Still open after a round trip: the stand-in closes a refused socket at once.
      socket.ping();
      QTRY_VERIFY_WITH_TIMEOUT(pongs.size() == 1 || closed.size() == 1, 10000);
      QCOMPARE(closed.size(), 0);
      QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);
    } else {
      QTRY_COMPARE_WITH_TIMEOUT(closed.size(), 1, 10000);
      // A close code travels over an open WebSocket, so the refusal comes after the handshake and
      // a connected signal alone proves nothing.
      QCOMPARE(int(socket.closeCode()), int(QWebSocketProtocol::CloseCodePolicyViolated));
    }
  }
};

QTEST_GUILESS_MAIN(TestStandinRestart)
#include "tst_standin_restart.moc"
