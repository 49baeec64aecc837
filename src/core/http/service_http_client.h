#pragma once

#include "core/http/http_interceptor.h"

#include <QUrl>

#include <vector>

class QNetworkAccessManager;

namespace quarn {

// The HTTP client over QNetworkAccessManager: a base address, default headers and time-out,
// and a chain of stages. Without stages it answers every status as it came; send() still
// turns a status outside 200–299 into ApiException.
class ServiceHttpClient : public HttpClient {
  Q_OBJECT
 public:
  // `baseAddress` such as "https://host/api/v1"; requests go to it alone.
  explicit ServiceHttpClient(QUrl baseAddress,
                             std::chrono::milliseconds defaultTimeout = std::chrono::seconds(30),
                             QObject* parent = nullptr);
  ~ServiceHttpClient() override;

  QCoro::Task<Json> send(QByteArray method, QString path, Query query, std::optional<Json> body,
                         RequestOptions options) override;

  // Appends a stage after the existing ones; requests already running keep their chain.
  void addInterceptor(std::shared_ptr<HttpInterceptor> interceptor);
  const std::vector<std::shared_ptr<HttpInterceptor>>& interceptors() const { return _interceptors; }

  // The time-out of a request without its own (connect, send and receive each).
  void setDefaultTimeout(std::chrono::milliseconds timeout) { _defaultTimeout = timeout; }
  std::chrono::milliseconds defaultTimeout() const { return _defaultTimeout; }
  // How long a request may take from when it leaves until its whole answer is in, however
  // steadily the answer trickles; past it the request fails as timed out.
  static constexpr std::chrono::milliseconds kAnswerDeadline{120000};
  void setAnswerDeadline(std::chrono::milliseconds deadline) { _answerDeadline = deadline; }
  // The largest answer body kept (far above any real answer); a bigger or endless one ends the
  // request as a failure.
  static constexpr qint64 kMaxAnswerBytes = 64LL * 1024 * 1024;
  void setMaxAnswerBytes(qint64 bytes) { _maxAnswerBytes = bytes; }
  // Bodies from this size on are decoded on a worker thread.
  static constexpr qsizetype kDecodeOffThreadFrom = 1024 * 1024;
  const QUrl& baseAddress() const { return _base; }

  // A request with the default headers and time-out, not yet sent. Throws ApiException when
  // `path` is not a path under the base address.
  HttpRequestPtr prepare(QByteArray method, QString path, Query query, std::optional<Json> body,
                         RequestOptions options) const;
  // Runs `request` through every stage and the network. Returns the answer the stages passed
  // on; throws HttpFailure.
  QCoro::Task<HttpResponse> fetch(HttpRequestPtr request);

 private:
  QCoro::Task<HttpResponse> _transport(HttpRequestPtr request);
  QUrl _urlOf(const HttpRequest& request) const;

  QUrl _base;
  std::chrono::milliseconds _defaultTimeout;
  std::chrono::milliseconds _answerDeadline = kAnswerDeadline;
  qint64 _maxAnswerBytes = kMaxAnswerBytes;
  QNetworkAccessManager* _network;
  std::vector<std::shared_ptr<HttpInterceptor>> _interceptors;
};

// The ApiException of an answer outside 200–299: the body's "code" and "reason" when it is a
// JSON object, else the status and "unexpected response".
ApiException apiExceptionFromResponse(const HttpResponse& response);

}  // namespace quarn
