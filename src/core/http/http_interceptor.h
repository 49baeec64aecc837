#pragma once

#include "core/http/http_client.h"

#include <QVariantHash>

#include <memory>

namespace quarn {

// One request as it travels through the client's stages. Replays reuse the same object, so
// its flags ("__retried", the latency meter's) are seen by every pass.
struct HttpRequest {
  QByteArray method;
  QString path;  // relative to the base address, e.g. "/content/team"
  Query query;
  std::optional<Json> body;
  std::chrono::milliseconds timeout{30000};
  QList<std::pair<QByteArray, QByteArray>> headers;
  QVariantHash flags;

  void setHeader(const QByteArray& name, const QByteArray& value);
  std::optional<QByteArray> header(const QByteArray& name) const;
  bool flag(const QString& name) const { return flags.value(name).toBool(); }
};
using HttpRequestPtr = std::shared_ptr<HttpRequest>;

// An answer, whatever its status.
struct HttpResponse {
  int status = 0;
  QByteArray body;
  QList<std::pair<QByteArray, QByteArray>> headers;
};

// A failed request as the stages see it: thrown from a stage or the transport, then handed
// to every error stage in turn. `error` is filled by the authenticated client's error stage.
struct HttpFailure {
  enum class Kind { badResponse, timeout, connection, cancel, other };
  Kind kind = Kind::other;
  QString message;
  HttpRequestPtr request;
  std::optional<HttpResponse> response;
  std::optional<ApiException> error;
};

// A request, response and error stage. Defaults pass everything on unchanged.
class HttpInterceptor {
 public:
  virtual ~HttpInterceptor() = default;
  // Before sending; may change the request or throw HttpFailure.
  virtual QCoro::Task<void> onRequest(HttpRequestPtr request);
  // Every answer that earlier stages passed on; returns the answer to pass on or throws HttpFailure.
  virtual QCoro::Task<HttpResponse> onResponse(HttpRequestPtr request, HttpResponse response);
  // Every failure; returns the failure to pass on.
  virtual QCoro::Task<HttpFailure> onError(HttpFailure failure);
};

}  // namespace quarn
