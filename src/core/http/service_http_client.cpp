/*
 * Sends JSON requests to one base address and turns what comes back into a Json value or an
 * exception. send() builds the request with prepare(), and fetch() passes it through the stages
 * around _transport(), which talks to the network. Failures travel inside as HttpFailure and leave
 * send() as ApiException, while a status outside 200–299 travels as an ordinary answer until
 * send() rejects it. The client can be destroyed during a wait, so fetch() and _transport() check
 * that it still exists before they use its members again.
 */
#include "core/http/service_http_client.h"

#include "core/http/reason_texts.h"
#include "core/http/reply_bounds.h"
#include "l10n/app_localizations.h"
#include "shared/util/bounded_json.h"
#include "shared/util/json_reader.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcoronetworkreply.h>

#include <limits>

namespace quarn {

namespace {

bool isSuccess(int status) {
  return status >= 200 && status <= 299;
}

// Keys and values are both encoded, so a separator inside a value cannot split it: q with "a&b"
// becomes q=a%26b.
QByteArray encodeQuery(const Query& query) {
  QByteArray out;
  for (const auto& [key, value] : query) {
    if (!out.isEmpty()) out += '&';
    out += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
  }
  return out;
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
  return a.scheme() == b.scheme() && a.host() == b.host() && a.port(-1) == b.port(-1) &&
         a.userInfo() == b.userInfo();
}

// A path that names its own host (a full address or "//host/...") is not a service path.
bool namesAnotherHost(const QString& path) {
  if (path.startsWith(QLatin1String("//")) || path.startsWith(QLatin1String("\\\\"))) return true;
  const qsizetype colon = path.indexOf(u':');
  const qsizetype slash = path.indexOf(u'/');
  return colon > 0 && (slash < 0 || colon < slash);
}

struct ReplyDeleter {
  // Deleted from the event loop, because the coroutine that owns the reply may be resumed from
  // inside one of the reply's own signals.
  void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

}  // namespace

ApiException apiExceptionFromResponse(const HttpResponse& response) {
  const std::optional<Json> parsed = parseBoundedJson(response.body);
  if (!parsed || !parsed->is_object()) {
    return ApiException(response.status, QStringLiteral("unexpected response"), response.status);
  }
  const Json& body = *parsed;
  std::optional<QString> reason;
  if (const auto it = body.find("reason"); it != body.end() && it->is_string()) {
    const QString text = toQString(*it);
    // An empty reason counts as none, so the general "Operation failed" text is used.
    if (!text.isEmpty()) reason = text;
  }
  int code = response.status;
  if (const auto it = body.find("code"); it != body.end() && it->is_number()) {
    const qint64 wide = jsonread::truncated(*it);
    // Clamped so that the cast cannot wrap: 5000000000 becomes 2147483647.
    code = static_cast<int>(
        std::clamp<qint64>(wide, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  }
  QString message =
      localizedReason(reason).value_or(tr2(QStringLiteral("Operation failed"), QStringLiteral("操作失败")));
  ApiException error(code, std::move(message), response.status, reason);
  error.responseBody = std::move(*parsed);
  return error;
}

ServiceHttpClient::ServiceHttpClient(QUrl baseAddress, std::chrono::milliseconds defaultTimeout,
                                     QObject* parent)
    : _base(std::move(baseAddress)),
      _defaultTimeout(defaultTimeout),
      _network(new QNetworkAccessManager(this)) {
  setParent(parent);
}

ServiceHttpClient::~ServiceHttpClient() = default;

void ServiceHttpClient::addInterceptor(std::shared_ptr<HttpInterceptor> interceptor) {
  _interceptors.push_back(std::move(interceptor));
}

QUrl ServiceHttpClient::_urlOf(const HttpRequest& request) const {
  QString base = _base.toString(QUrl::FullyEncoded);
  while (base.endsWith(u'/')) base.chop(1);
  QUrl url = QUrl::fromEncoded((base + request.path).toUtf8(), QUrl::TolerantMode);
  if (!request.query.isEmpty())
    url.setQuery(QString::fromLatin1(encodeQuery(request.query)), QUrl::StrictMode);
  return url;
}

HttpRequestPtr ServiceHttpClient::prepare(QByteArray method, QString path, Query query,
                                          std::optional<Json> body, RequestOptions options) const {
  if (namesAnotherHost(path)) {
    throw ApiException(-1, QStringLiteral("request refused: \"%1\" is not a service path").arg(path));
  }
  if (!path.startsWith(u'/')) path.prepend(u'/');
  auto request = std::make_shared<HttpRequest>();
  // Upper case matters later: _transport() compares the method with "GET".
  request->method = method.toUpper();
  request->path = std::move(path);
  request->query = std::move(query);
  request->body = std::move(body);
  request->timeout = options.timeout.value_or(_defaultTimeout);
  request->flags = std::move(options.flags);
  request->setHeader("Content-Type", "application/json; charset=utf-8");
  request->setHeader("Accept", "application/json");
  for (const auto& [name, value] : options.headers) request->setHeader(name, value);

  // Built by the same _urlOf() that _transport() uses, so the address compared here is formed like
  // the one requested.
  const QUrl url = _urlOf(*request);
  if (!url.isValid() || !sameOrigin(url, _base) || !url.path().startsWith(_base.path())) {
    throw ApiException(-1,
                       QStringLiteral("request refused: \"%1\" is not a service path").arg(request->path));
  }
  return request;
}

QCoro::Task<Json> ServiceHttpClient::send(QByteArray method, QString path, Query query,
                                          std::optional<Json> body, RequestOptions options) {
  // As this is a coroutine, a refusal thrown by prepare() reaches the caller when it awaits the
  // task.
  HttpRequestPtr request =
      prepare(std::move(method), std::move(path), std::move(query), std::move(body), std::move(options));
  std::optional<HttpFailure> failure;
  HttpResponse response;
  try {
    response = co_await fetch(request);
  } catch (HttpFailure& f) {
    failure = std::move(f);
  }
  if (failure) throw apiExceptionOf(*failure);
  if (!isSuccess(response.status)) throw apiExceptionFromResponse(response);
  // A success without a body, such as a 204, gives a null Json instead of failing as unreadable.
  if (response.body.trimmed().isEmpty()) co_return Json();
  std::optional<Json> parsed;
  if (response.body.size() >= kDecodeOffThreadFrom) {
    // A big answer is decoded off the window's thread; this method touches nothing of the
    // client afterwards.
    auto decode = [body = std::move(response.body)] { return parseBoundedJson(body); };
    // The lambda owns the bytes, so the worker reads nothing from this coroutine's frame.
    QFuture<std::optional<Json>> decoded = QtConcurrent::run(std::move(decode));
    parsed = co_await decoded;
  } else {
    parsed = parseBoundedJson(response.body);
  }
  // Not JSON, or nested too deep to hold: no usable answer.
  if (!parsed) throw ApiException(-1, QStringLiteral("unexpected response"), response.status);
  co_return std::move(*parsed);
}

QCoro::Task<HttpResponse> ServiceHttpClient::fetch(HttpRequestPtr request) {
  // Stages added while this request runs apply to the next ones only.
  const auto chain = _interceptors;
  QPointer<ServiceHttpClient> alive(this);
  // Kept outside the try because a catch handler cannot contain co_await, and the onError stages
  // have to be awaited.
  std::optional<HttpFailure> failure;
  HttpResponse response;
  try {
    for (const auto& stage : chain) co_await stage->onRequest(request);
    // A stage may have waited long enough for the client to go. The stages themselves stay usable,
    // as the local chain shares their ownership.
    if (!alive) throw HttpFailure{HttpFailure::Kind::cancel, QStringLiteral("request cancelled"), request};
    response = co_await _transport(request);
    // Answers and errors pass the stages in the order they were added, not in reverse. A throw
    // here skips the remaining onResponse calls, and then every stage gets onError.
    for (const auto& stage : chain) response = co_await stage->onResponse(request, std::move(response));
  } catch (HttpFailure& f) {
    failure = std::move(f);
  } catch (const ApiException& e) {
    failure = HttpFailure{HttpFailure::Kind::other, e.message, request, std::nullopt, e};
  } catch (const std::exception& e) {
    failure = HttpFailure{HttpFailure::Kind::other, QString::fromUtf8(e.what()), request, std::nullopt,
                          std::nullopt};
  }
  if (!failure) co_return response;
  // A failure thrown by a stage may lack its request; it is filled in before the onError stages
  // see it.
  if (!failure->request) failure->request = request;
  // Each stage receives the failure the one before it returned, and the call still ends in a
  // throw.
  for (const auto& stage : chain) failure = co_await stage->onError(std::move(*failure));
  throw std::move(*failure);
}

QCoro::Task<HttpResponse> ServiceHttpClient::_transport(HttpRequestPtr request) {
  QNetworkRequest out(_urlOf(*request));
  for (const auto& [name, value] : request->headers) out.setRawHeader(name, value);
  // A redirect elsewhere would carry the bearer token along.
  out.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);

  QByteArray payload;
  if (request->body) payload = QByteArray::fromStdString(request->body->dump());
  // A GET with a body also takes the custom route, which carries the payload; other methods
  // without a body send an empty one.
  QNetworkReply* raw = request->method == "GET" && !request->body
                           ? _network->get(out)
                           : _network->sendCustomRequest(out, request->method, payload);
  std::unique_ptr<QNetworkReply, ReplyDeleter> reply(raw);
  // The time-out counts from when the request leaves (connecting, or sent on a kept connection)
  // and again from every transfer, never while the request waits for a free connection; the
  // manager's own transfer time-out would also run during that wait.
  auto* timer = new QTimer(raw);
  timer->setSingleShot(true);
  timer->setInterval(request->timeout);
  QObject::connect(timer, &QTimer::timeout, raw, &QNetworkReply::abort);
  // start() on a running timer begins the interval again. With 30 s here and a 120 s answer
  // deadline, a chunk every 20 s keeps this timer from firing, but the deadline still ends the
  // request.
  const auto restart = [timer] { timer->start(); };
  QObject::connect(raw, &QNetworkReply::socketStartedConnecting, timer, restart);
  QObject::connect(raw, &QNetworkReply::requestSent, timer, restart);
  QObject::connect(raw, &QNetworkReply::uploadProgress, timer, restart);
  QObject::connect(raw, &QNetworkReply::downloadProgress, timer, restart);
  // The whole answer has a deadline of its own, which progress does not move (an answer that
  // trickles a byte now and then ends all the same), and a body past the cap ends the request
  // before it is all held.
  const qint64 cap = _maxAnswerBytes;
  const std::shared_ptr<const ReplyBounds> ending = boundReply(raw, _answerDeadline, cap);
  QPointer<ServiceHttpClient> alive(this);
  co_await reply.get();
  if (!alive) throw HttpFailure{HttpFailure::Kind::cancel, QStringLiteral("request cancelled"), request};

  bool hasStatus = false;
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(&hasStatus);
  // Qt numbers network-layer errors below 100 and content errors from 201. A 404 comes with
  // ContentNotFoundError (203) and is returned as an answer, while a 200 cut off by
  // RemoteHostClosedError (2) is a failure.
  const QNetworkReply::NetworkError error = reply->error();
  // Statuses outside 200–299 are answers too; only transport errors fail here.
  const bool transportError = error != QNetworkReply::NoError && (!hasStatus || status == 0 || error < 100);
  HttpResponse response;
  response.status = hasStatus ? status : 0;
  // An aborted reply is already closed and cannot be read.
  if (reply->isOpen()) response.body = reply->readAll();
  response.headers = reply->rawHeaderPairs();
  if (!transportError) co_return response;

  HttpFailure failure;
  failure.request = request;
  // The recorded reasons are tested before the error code, because each abort() reports the same
  // OperationCanceledError and would otherwise pass for the restarting time-out.
  if (ending->tooLarge) {
    failure.kind = HttpFailure::Kind::badResponse;
    failure.message = QStringLiteral("answer larger than %1 bytes").arg(cap);
    throw failure;
  }
  // A transfer that broke after its headers still hands on the status and whatever body could be
  // read.
  if (hasStatus && status != 0) failure.response = response;
  if (ending->pastDeadline) {
    failure.kind = HttpFailure::Kind::timeout;
    failure.message = QStringLiteral("answer not complete after %1 ms").arg(_answerDeadline.count());
  } else if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
    failure.kind = HttpFailure::Kind::timeout;
    failure.message = QStringLiteral("request timed out after %1 ms").arg(request->timeout.count());
  } else {
    failure.kind = HttpFailure::Kind::connection;
    failure.message = reply->errorString();
  }
  throw failure;
}

}  // namespace quarn
