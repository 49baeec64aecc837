#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QHttpServer;
class QWebSocketServer;
class QWebSocket;
class QHttpServerResponder;

namespace quarn::test {

using Json = nlohmann::ordered_json;

// One request as the fake service received it.
struct FakeRequest {
  QString method;   // "GET", "POST", ...
  QString path;     // decoded path, e.g. "/api/v1/content/team"
  QString rawPath;  // the path exactly as sent (percent-encoding kept)
  QString rawQuery;
  QUrlQuery query;
  QList<std::pair<QByteArray, QByteArray>> headers;  // in arrival order, names as sent
  QByteArray body;

  // The first header of that name (case-insensitive); none when absent.
  std::optional<QByteArray> header(const QByteArray& name) const;
  // The body parsed as JSON; a discarded value when it is not JSON.
  Json json() const;
  // A query value decoded exactly once ("+" stays "+").
  QString queryValue(const QString& key) const;
};

// What a handler answers.
struct FakeResponse {
  int status = 200;
  QByteArray body;
  QByteArray contentType = "application/json";
  QList<std::pair<QByteArray, QByteArray>> headers;
  std::chrono::milliseconds delay{0};  // answer after this much real time
  bool noAnswer = false;               // never answer (for time-outs)
  QString holdKey;                     // parked until FakeService::release(holdKey)
  // The status line and headers at once, then the body a byte at a time, one every this much
  // real time (an answer that keeps trickling in); 0 sends the body whole.
  std::chrono::milliseconds trickleEvery{0};

  // `answer`, parked under `key` until the test releases it (late answers in a chosen order).
  static FakeResponse held(const QString& key, FakeResponse answer) {
    answer.holdKey = key;
    return answer;
  }

  // `answer`, its body sent a byte every `every`.
  static FakeResponse trickled(FakeResponse answer, std::chrono::milliseconds every) {
    answer.trickleEvery = every;
    return answer;
  }

  static FakeResponse json(int status, const Json& body);
  static FakeResponse ok(const Json& body) { return json(200, body); }
  static FakeResponse error(int status, const Json& code, const QString& reason);
  static FakeResponse raw(int status, QByteArray body, QByteArray contentType);
  static FakeResponse silence() {
    FakeResponse r;
    r.noAnswer = true;
    return r;
  }
};

using FakeHandler = std::function<FakeResponse(const FakeRequest&)>;

// A real HTTP + WebSocket server on 127.0.0.1 (ports chosen by the system) that tests script.
// Every request is logged; an unscripted path answers 404 {"code":404,"reason":"resource_not_found"}.
class FakeService : public QObject {
  Q_OBJECT
 public:
  explicit FakeService(QObject* parent = nullptr);
  ~FakeService() override;

  // Binds both servers; false when that failed.
  bool start();
  // Binds the HTTP server to `httpPort` and the WebSocket server to httpPort + 1 (the
  // client's rule for plain endpoints). false when either port is taken.
  bool start(quint16 httpPort);

  quint16 port() const { return _port; }
  quint16 webSocketPort() const;
  // "http://127.0.0.1:<port>": the service endpoint to configure the client with.
  QString endpoint() const;

  // Scripts `method` + `path` (the full path, e.g. "/api/v1/auth/refresh-token"). A later
  // script for the same pair replaces the earlier one. Method "*" matches any method.
  void on(const QString& method, const QString& path, FakeHandler handler);
  // Scripts every path that starts with `prefix`.
  void onPrefix(const QString& method, const QString& prefix, FakeHandler handler);
  void clearScripts();

  const QList<FakeRequest>& requests() const { return _log; }
  QList<FakeRequest> requestsTo(const QString& path) const;
  int countOf(const QString& method, const QString& path) const;
  void clearLog() { _log.clear(); }

  // The next `count` answers to `method` + `path`, whatever their script, send their body a
  // byte every `every` (an answer that keeps trickling in).
  void trickleAnswers(const QString& method, const QString& path, std::chrono::milliseconds every,
                      int count = 1);

  // Held answers: how many wait under `key`, and sending the oldest (or every) one of them.
  // release() returns false when nothing waits under `key`.
  int heldCount(const QString& key) const;
  bool release(const QString& key);
  int releaseAll(const QString& key);

  // WebSocket side: connected clients, the query each connected with, and sending.
  QList<QUrl> webSocketConnections() const { return _wsUrls; }
  int connectedWebSockets() const;
  void sendToWebSockets(const QByteArray& text);
  void sendBinaryToWebSockets(const QByteArray& bytes);
  void closeWebSockets();
  // Admits only the WebSocket connections `admit` accepts (by their address); others are
  // closed at once and counted.
  void setWebSocketAdmission(std::function<bool(const QUrl&)> admit) { _wsAdmit = std::move(admit); }
  int refusedWebSockets() const { return _refusedWebSockets; }

 Q_SIGNALS:
  void requestArrived(const QString& method, const QString& path);
  void webSocketConnected(const QUrl& url);
  void answerHeld(const QString& key);

 private:
  struct Script {
    QString method;
    QString path;
    bool prefix;
    FakeHandler handler;
  };
  const Script* _match(const QString& method, const QString& path) const;

  std::unique_ptr<QHttpServer> _http;
  std::unique_ptr<QWebSocketServer> _ws;
  quint16 _port = 0;
  QList<Script> _scripts;
  QList<FakeRequest> _log;
  struct Parked {
    QString key;
    FakeResponse answer;
    std::shared_ptr<QHttpServerResponder> responder;
  };
  QList<Parked> _parked;
  struct Trickle {
    QString method;
    QString path;
    std::chrono::milliseconds every;
    int remaining;
  };
  QList<Trickle> _trickles;
  QList<QWebSocket*> _sockets;
  QList<QUrl> _wsUrls;
  std::function<bool(const QUrl&)> _wsAdmit;
  int _refusedWebSockets = 0;
};

}  // namespace quarn::test
