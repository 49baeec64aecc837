/*
 * Times a client's requests and reports the figures per route. An interceptor stamps each request
 * on its way out and takes the stamp off when the response or failure returns; the elapsed time
 * then goes into the route's histogram row. A timer hands the rows to flush(), which posts them
 * through the same client. Until install() has run there is no client, and flush() leaves the rows
 * alone.
 */
#include "core/telemetry/latency_meter.h"

#include "core/config/device_info.h"
#include "core/http/http_providers.h"
#include "core/http/service_http_client.h"
#include "core/platform/clock.h"
#include "core/state/root_scope.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSysInfo>

#include <chrono>

namespace quarn {

Q_LOGGING_CATEGORY(lcTelemetry, "quarn.telemetry")

class LatencyMeter::LatencyInterceptor final : public HttpInterceptor {
 public:
  explicit LatencyInterceptor(LatencyMeter* meter) : _meter(meter) {}

  QCoro::Task<void> onRequest(HttpRequestPtr request) override {
    if (_meter && !request->flag(QString::fromLatin1(kSkipFlag))) {
      // The start time travels in the request's own flags, so requests that overlap need no shared
      // table.
      request->flags.insert(QString::fromLatin1(kStartFlag), _meter->_micros());
    }
    co_return;
  }
  QCoro::Task<HttpResponse> onResponse(HttpRequestPtr request, HttpResponse response) override {
    if (_meter) _meter->_record(request, response.status);
    co_return response;
  }
  QCoro::Task<HttpFailure> onError(HttpFailure failure) override {
    // A failure without a response is recorded as status 0, which _record() counts as an error.
    if (_meter && failure.request)
      _meter->_record(failure.request, failure.response ? failure.response->status : 0);
    co_return failure;
  }

 private:
  // Reads null once the meter is destroyed; requests then pass through untimed.
  QPointer<LatencyMeter> _meter;
};

LatencyMeter::LatencyMeter(std::shared_ptr<Clock> clock, std::function<qint64()> micros, QObject* parent)
    : QObject(parent), _clock(std::move(clock)), _micros(std::move(micros)) {
  if (!_micros) {
    _micros = [] {
      using namespace std::chrono;
      return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    };
  }
}

LatencyMeter::~LatencyMeter() = default;

void LatencyMeter::install(ServiceHttpClient& client) {
  if (_installed) return;
  _installed = true;
  _client = &client;
  client.addInterceptor(std::make_shared<LatencyInterceptor>(this));
  _timer = _clock->createTimer();
  // The returned task is dropped on purpose of nobody waiting: a QCoro task starts at once and
  // runs to its end without an owner.
  connect(_timer.get(), &ClockTimer::timeout, this, [this] { flush(); });
  _timer->start(kReportInterval, false);
}

QString LatencyMeter::normalize(const QString& method, const QString& path) {
  static const QRegularExpression uuid(
      QStringLiteral("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
  static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
  QString p = path.section(u'?', 0, 0);
  if (p.startsWith(QLatin1String("/api/v1"))) p.remove(0, 7);
  if (!p.startsWith(u'/')) p.prepend(u'/');
  QStringList segments = p.split(u'/');
  for (QString& s : segments) {
    // Requests for different items share one row this way. Only a whole segment counts: "42"
    // becomes ":id", "v42" stays.
    if (uuid.match(s).hasMatch() || digits.match(s).hasMatch()) s = QStringLiteral(":id");
  }
  return method.toUpper() + u' ' + segments.join(u'/');
}

int LatencyMeter::bucketOf(double ms) {
  // Bounds are inclusive upper limits: 5 ms falls in bucket 2, 5.1 ms in bucket 3, and anything
  // above 10000 ms in the last, 13.
  for (int i = 0; i < static_cast<int>(kBounds.size()); ++i) {
    if (kBounds[i] >= ms) return i;
  }
  return kBuckets - 1;
}

void LatencyMeter::observe(const QString& routeKey, bool error, double ms) {
  auto it = std::find_if(_rows.begin(), _rows.end(), [&](const auto& row) { return row.first == routeKey; });
  if (it == _rows.end()) {
    _rows.emplace_back(routeKey, RouteStat{});
    it = std::prev(_rows.end());
  }
  RouteStat& stat = it->second;
  ++stat.count;
  if (error) ++stat.errs;
  if (ms > stat.maxMs) stat.maxMs = ms;
  ++stat.hist[static_cast<size_t>(bucketOf(ms))];
}

void LatencyMeter::_record(const HttpRequestPtr& request, int status) {
  const QString key = QString::fromLatin1(kStartFlag);
  const QVariant start = request->flags.value(key);
  // The stamp must stay a qint64: with another integer type this test would drop every request.
  if (start.typeId() != QMetaType::LongLong) return;  // skipped, or already recorded
  request->flags.remove(key);
  const double ms = static_cast<double>(_micros() - start.toLongLong()) / 1000.0;
  // A 404 raises only the count; status 0 or 500 raises the errors too.
  observe(normalize(QString::fromLatin1(request->method), request->path), status == 0 || status >= 500, ms);
}

QString LatencyMeter::_platformName() {
#ifdef Q_OS_WIN
  return QStringLiteral("windows");
#else
  return QSysInfo::kernelType();
#endif
}

QCoro::Task<void> LatencyMeter::flush() {
  if (!_client || _rows.empty()) co_return;
  if (_signedIn) {
    QPointer<LatencyMeter> self(this);
    const bool signedIn = co_await _signedIn();
    // The meter may be destroyed during the wait, so no member may be touched before this check.
    if (!self) co_return;
    if (!signedIn) {
      _rows.clear();
      co_return;
    }
  }
  // Taken after the sign-in check, so rows recorded during that wait are included; those recorded
  // while the post runs go into the emptied table.
  const Rows rows = std::exchange(_rows, {});
  if (!_appVersion) _appVersion = QCoreApplication::applicationVersion();

  Json routes = Json::array();
  for (const auto& [route, stat] : rows) {
    routes.push_back({{"route", route.toStdString()},
                      {"count", stat.count},
                      {"errs", stat.errs},
                      {"hist", stat.hist},
                      {"max_ms", stat.maxMs}});
  }
  Json body = {{"platform", _platformName().toStdString()},
               {"app_version", _appVersion->toStdString()},
               {"device_id", DeviceInfoUtil::current().deviceId.toStdString()},
               {"routes", std::move(routes)}};
  RequestOptions options;
  options.timeout = std::chrono::seconds(5);
  // Without this flag the report would be timed as well, and its row would give the next flush
  // something to send even when the client is otherwise idle.
  options.flags.insert(QString::fromLatin1(kSkipFlag), true);
  // From here on only locals are used, so the post can outlast the meter.
  QPointer<ServiceHttpClient> client = _client;
  try {
    const QString path = QStringLiteral("/telemetry/latency");
    Query query;
    co_await client->post(path, std::move(body), std::move(query), std::move(options));
  } catch (const std::exception& e) {
    // The rows taken are lost; the next report holds later observations only.
    qCDebug(lcTelemetry).noquote() << QStringLiteral("[telemetry] 上报请求耗时失败: ") +
                                          QString::fromUtf8(e.what());
  }
}

namespace {
// The storage is a copy in the coroutine's frame, so it lasts through the wait whatever becomes of
// the caller's.
QCoro::Task<bool> holdsAccessToken(AuthStorage storage) {
  const std::optional<QString> token = co_await storage.readAccess();
  co_return token && !token->isEmpty();
}
}  // namespace

LatencyMeter& latencyMeterProvider(RootScope& scope) {
  return scope.provide<LatencyMeter>([&] {
    // Comes back without interceptor or timer; install() adds both.
    auto* meter = new LatencyMeter(scope.platform().clock);
    AuthStorage storage = authStorageProvider(scope);
    meter->setSignedIn([storage] { return holdsAccessToken(storage); });
    return meter;
  });
}

}  // namespace quarn
