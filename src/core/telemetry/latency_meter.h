#pragma once

#include "core/http/http_interceptor.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quarn {

class Clock;
class ClockTimer;
class RootScope;
class ServiceHttpClient;

// Per-route request statistics, reported to "/telemetry/latency" every 180 s and then reset.
// Installed into the authenticated client as its last stage; only the first install counts.
class LatencyMeter : public QObject {
  Q_OBJECT
 public:
  static constexpr int kBuckets = 14;
  static constexpr std::array<double, 13> kBounds{1,   2,   5,    10,   20,   50,   100,
                                                  200, 500, 1000, 2000, 5000, 10000};
  static constexpr std::chrono::seconds kReportInterval{180};
  static constexpr const char* kStartFlag = "latency_meter_start";
  static constexpr const char* kSkipFlag = "latency_meter_skip";

  struct RouteStat {
    int count = 0;
    int errs = 0;
    double maxMs = 0;
    std::array<int, kBuckets> hist{};
  };
  using Rows = std::vector<std::pair<QString, RouteStat>>;

  // `micros` is a monotonic reading in microseconds (the steady clock when not given).
  explicit LatencyMeter(std::shared_ptr<Clock> clock, std::function<qint64()> micros = {},
                        QObject* parent = nullptr);
  ~LatencyMeter() override;

  void install(ServiceHttpClient& client);
  // Whether someone is signed in now; while no one is, nothing is reported and the rows are
  // dropped (the sign-in requests of a signed-out user are not the service's business).
  void setSignedIn(std::function<QCoro::Task<bool>()> signedIn) { _signedIn = std::move(signedIn); }
  bool installed() const { return _installed; }

  // "GET /content/:id" for ("get", "/api/v1/content/42?x=1").
  static QString normalize(const QString& method, const QString& path);
  // The histogram bucket of a time in milliseconds.
  static int bucketOf(double ms);

  void observe(const QString& routeKey, bool error, double ms);
  // Sends the statistics gathered so far and starts again from zero.
  QCoro::Task<void> flush();

  const Rows& rows() const { return _rows; }

 private:
  class LatencyInterceptor;
  void _record(const HttpRequestPtr& request, int status);
  static QString _platformName();

  std::shared_ptr<Clock> _clock;
  std::function<qint64()> _micros;
  std::function<QCoro::Task<bool>()> _signedIn;
  std::unique_ptr<ClockTimer> _timer;
  QPointer<ServiceHttpClient> _client;
  bool _installed = false;
  Rows _rows;
  std::optional<QString> _appVersion;
};

LatencyMeter& latencyMeterProvider(RootScope& scope);

}  // namespace quarn
