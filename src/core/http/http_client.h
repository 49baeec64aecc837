#pragma once

#include "core/http/api_exception.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantHash>

#include <qcoro/qcorotask.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>
#include <utility>

namespace quarn {

class RootScope;
using Json = nlohmann::ordered_json;

// Query items in order. The client percent-encodes keys and values (including "+").
using Query = QList<std::pair<QString, QString>>;

// Percent-encodes one path segment (every byte but the unreserved ones), so an id holding
// "/", ".." or "+" stays one segment: "/content/" + pathSegment(id).
QString pathSegment(const QString& value);

struct RequestOptions {
  std::optional<std::chrono::milliseconds> timeout;  // default 30 s
  QList<std::pair<QByteArray, QByteArray>> headers;  // extra headers
  QVariantHash flags;                                // per-request flags seen by every stage
};

// The one authenticated client of the process (see authHttpProvider). Paths are relative to the
// service's base address ("/content/team"); an absolute address is refused. Success gives the
// bare JSON body (null for an empty body); every failure throws ApiException.
class HttpClient : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~HttpClient() override = default;

  virtual QCoro::Task<Json> send(QByteArray method, QString path, Query query, std::optional<Json> body,
                                 RequestOptions options) = 0;

  // The options default to RequestOptions(), not {}: GCC 12 destroys an aggregate built by braces
  // inside a co_await expression twice, and a default argument is built at the awaiting call.
  QCoro::Task<Json> get(QString path, Query query = {}, RequestOptions options = RequestOptions()) {
    return send("GET", std::move(path), std::move(query), std::nullopt, std::move(options));
  }
  QCoro::Task<Json> post(QString path, Json body = Json::object(), Query query = {},
                         RequestOptions options = RequestOptions()) {
    return send("POST", std::move(path), std::move(query), std::move(body), std::move(options));
  }
  QCoro::Task<Json> put(QString path, Json body = Json::object(), Query query = {},
                        RequestOptions options = RequestOptions()) {
    return send("PUT", std::move(path), std::move(query), std::move(body), std::move(options));
  }
  QCoro::Task<Json> del(QString path, std::optional<Json> body = std::nullopt, Query query = {},
                        RequestOptions options = RequestOptions()) {
    return send("DELETE", std::move(path), std::move(query), std::move(body), std::move(options));
  }
};

// The process's authenticated client (bearer token, language header, refresh and one replay on
// 401, unauthorized signal, latency meter).
HttpClient& authHttpProvider(RootScope& scope);

}  // namespace quarn
