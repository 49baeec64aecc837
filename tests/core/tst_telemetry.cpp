// Request-latency telemetry: route keys, histogram buckets, what is measured, and the report.
#include "core/auth/unauthorized_signal.h"
#include "core/config/device_info.h"
#include "core/http/http_providers.h"
#include "core/http/service_http_client.h"
#include "core/state/root_scope.h"
#include "core/telemetry/latency_meter.h"
#include "core_test_util.h"
#include "fake_service.h"
#include "test_platform.h"

#include <QtTest>

using namespace quarn;
using namespace quarn::test;

namespace {

// Tests the latency meter in three layers: route keys and bucket numbers as plain static calls,
// one meter fed by hand, and then requests sent by a scope's client to a fake service. In the last
// layer a finished request adds to its route's row, and the manual clock decides when the rows are
// posted. Posting is asynchronous even though the clock is not, so the tests poll for a report
// they expect and wait a fixed while where none may come.
const QString kReport = QStringLiteral("/api/v1/telemetry/latency");

// Gives each test its own service, clock and scope, so no rows or request counts pass between
// tests. The order matters: the service has to run before its endpoint goes into the environment,
// and the scope is declared last so that it is destroyed before the platform and the service it
// uses.
struct Meter {
  FakeService fake;
  TestPlatform tp;
  std::unique_ptr<RootScope> scope;
  Meter() {
    if (!fake.start()) qFatal("fake service did not start");
    tp.env.insert(QStringLiteral("QUARN_SERVICE_URL"), fake.endpoint());
    tp.secureStore->values.insert(QStringLiteral("access_token"), QStringLiteral("plain-token"));
    scope = std::make_unique<RootScope>(tp.platform());
  }
  // The cast is unchecked and holds only as long as authHttpProvider hands out a
  // ServiceHttpClient.
  ServiceHttpClient& client() { return static_cast<ServiceHttpClient&>(authHttpProvider(*scope)); }
  LatencyMeter& meter() { return latencyMeterProvider(*scope); }
  // Moves the clock by exactly one report interval. A report this sets off may still be on its way
  // on return, so check for it with QTRY_* or after a wait.
  void tick() { tp.clock->advance(LatencyMeter::kReportInterval); }
};

}  // namespace

class TestTelemetry : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void normalize_data() {
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("key");
    // Covers four rules in one row: the method goes to upper case, the query is cut, the /api/v1
    // prefix is dropped, and a UUID is recognised in either letter case.
    QTest::newRow("uuid with query") << "get"
                                     << "/api/v1/content/3F2504E0-4f89-11d3-9a0c-0305e82c3301?x=1"
                                     << "GET /content/:id";
    QTest::newRow("digits") << "GET"
                            << "/content/42"
                            << "GET /content/:id";
    QTest::newRow("no leading slash") << "post"
                                      << "comment/7/replies"
                                      << "POST /comment/:id/replies";
    QTest::newRow("prefix only at the start") << "GET"
                                              << "/x/api/v1/9"
                                              << "GET /x/api/v1/:id";
    // A segment becomes :id only if it is digits or a UUID from end to end, so 42a stays, as do
    // the longer segment and -1 in the next two rows.
    QTest::newRow("mixed segment kept") << "GET"
                                        << "/content/42a"
                                        << "GET /content/42a";
    QTest::newRow("uuid inside a segment kept") << "GET"
                                                << "/f/x3f2504e0-4f89-11d3-9a0c-0305e82c3301"
                                                << "GET /f/x3f2504e0-4f89-11d3-9a0c-0305e82c3301";
    QTest::newRow("negative number kept") << "GET"
                                          << "/n/-1"
                                          << "GET /n/-1";
    QTest::newRow("bare prefix") << "GET"
                                 << "/api/v1"
                                 << "GET /";
    // The last slash stays in the key, so /content/5 and /content/5/ count as two routes.
    QTest::newRow("trailing slash") << "DELETE"
                                    << "/content/5/"
                                    << "DELETE /content/:id/";
  }
  void normalize() {
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(QString, key);
    QCOMPARE(LatencyMeter::normalize(method, path), key);
  }

  void buckets_data() {
    QTest::addColumn<double>("ms");
    QTest::addColumn<int>("bucket");
    // An upper bound belongs to its own bucket: 1.0 falls in 0 but 1.01 in 1, and 100.0 in 6 but
    // 100.5 in 7. The 12 s row lands in 13, the last of the 14 buckets.
    QTest::newRow("0") << 0.0 << 0;
    QTest::newRow("1 ms") << 1.0 << 0;
    QTest::newRow("1.01 ms") << 1.01 << 1;
    QTest::newRow("100 ms") << 100.0 << 6;
    QTest::newRow("100.5 ms") << 100.5 << 7;
    QTest::newRow("10 s") << 10000.0 << 12;
    QTest::newRow("12 s") << 12000.0 << 13;
  }
  void buckets() {
    QFETCH(double, ms);
    QFETCH(int, bucket);
    QCOMPARE(LatencyMeter::bucketOf(ms), bucket);
  }

  void observeKeepsCountsErrorsAndMax() {
    LatencyMeter meter(std::make_shared<ManualClock>());
    meter.observe(QStringLiteral("GET /a"), false, 12.5);
    meter.observe(QStringLiteral("POST /b"), true, 3);
    meter.observe(QStringLiteral("GET /a"), true, 100.5);
    QCOMPARE(meter.rows().size(), size_t(2));
    QCOMPARE(meter.rows()[0].first, QStringLiteral("GET /a"));
    const LatencyMeter::RouteStat& a = meter.rows()[0].second;
    QCOMPARE(a.count, 2);
    QCOMPARE(a.errs, 1);
    QCOMPARE(a.maxMs, 100.5);
    // 12.5 ms goes into bucket 4 and 100.5 ms into bucket 7. The entries add up to the route's
    // count of 2; the 3 ms of POST /b belongs to the other row.
    QCOMPARE(a.hist, (std::array<int, 14>{0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
  }

  void whatCountsAsAnError() {
    Meter m;
    // /slow gets no answer, so this limit is what ends that call; 200 ms keeps the test short.
    m.client().setDefaultTimeout(std::chrono::milliseconds(200));
    m.fake.on(QStringLiteral("GET"), QStringLiteral("/api/v1/ok"),
              [](const FakeRequest&) { return FakeResponse::ok({}); });
    m.fake.on(QStringLiteral("GET"), QStringLiteral("/api/v1/missing"), [](const FakeRequest&) {
      return FakeResponse::error(404, 404, QStringLiteral("resource_not_found"));
    });
    m.fake.on(QStringLiteral("GET"), QStringLiteral("/api/v1/down"),
              [](const FakeRequest&) { return FakeResponse::error(503, 503, QString()); });
    m.fake.on(QStringLiteral("GET"), QStringLiteral("/api/v1/slow"),
              [](const FakeRequest&) { return FakeResponse::silence(); });
    for (const char* path : {"/ok", "/missing", "/down", "/slow"})
      runCall(m.client().get(QString::fromLatin1(path)));
    // A request with this flag passes the meter by: /ok is called twice in all, yet its row below
    // has a count of 1.
    RequestOptions skipped;
    skipped.flags.insert(QString::fromLatin1(LatencyMeter::kSkipFlag), true);
    runCall(m.client().get(QStringLiteral("/ok"), {}, skipped));

    QStringList got;
    for (const auto& [route, stat] : m.meter().rows())
      got.append(QStringLiteral("%1 %2/%3").arg(route).arg(stat.errs).arg(stat.count));
    // Each entry reads errors/count. A 404 is counted but is no error, while a 503 and a timeout
    // are. The rows stand in the order in which the routes were first called.
    QCOMPARE(got, QStringList({"GET /ok 0/1", "GET /missing 0/1", "GET /down 1/1", "GET /slow 1/1"}));
  }

  void reportsEveryThreeMinutesWithoutMeasuringItself() {
    // These values come back as device_id and app_version in the report. They are set before the
    // fixture so that they are in place whenever the scope reads them.
    DeviceInfoUtil::initFrom(QStringLiteral("dev-1"), QStringLiteral("PC"), QStringLiteral("Linux"),
                             QString());
    QCoreApplication::setApplicationVersion(QStringLiteral("0.2.0"));
    Meter m;
    m.fake.on(QStringLiteral("GET"), QStringLiteral("/api/v1/team/list"),
              [](const FakeRequest&) { return FakeResponse::ok({}); });
    m.fake.on(QStringLiteral("POST"), kReport, [](const FakeRequest&) { return FakeResponse::ok({}); });
    m.client();

    m.tick();  // nothing measured yet: no report
    // A request that must not come cannot be polled for, so the event loop gets 50 ms in which a
    // wrong one could arrive.
    QTest::qWait(50);
    QCOMPARE(m.fake.countOf(QStringLiteral("POST"), kReport), 0);

    runCall(m.client().get(QStringLiteral("/team/list")));
    runCall(m.client().get(QStringLiteral("/team/list")));
    // The interval runs from the tick above: at 179 s nothing may be sent, and the one second
    // added below makes the full 180.
    m.tp.clock->advance(std::chrono::seconds(179));
    QTest::qWait(50);
    QCOMPARE(m.fake.countOf(QStringLiteral("POST"), kReport), 0);
    m.tp.clock->advance(std::chrono::seconds(1));
    QTRY_COMPARE(m.fake.countOf(QStringLiteral("POST"), kReport), 1);

    const FakeRequest report = m.fake.requestsTo(kReport).first();
    const Json body = report.json();
    QCOMPARE(body["platform"], Json(QSysInfo::kernelType().toStdString()));
    QCOMPARE(body["app_version"], Json("0.2.0"));
    QCOMPARE(body["device_id"], Json("dev-1"));
    QCOMPARE(body["routes"].size(), size_t(1));
    const Json& route = body["routes"][0];
    QCOMPARE(route["route"], Json("GET /team/list"));
    QCOMPARE(route["count"], Json(2));
    QCOMPARE(route["errs"], Json(0));
    // Two calls fill two buckets at most, so 14 entries show that the empty ones are sent too.
    QCOMPARE(route["hist"].size(), size_t(14));
    QVERIFY(route["max_ms"].is_number_float());
    QCOMPARE(report.header("Authorization"), QByteArray("Bearer plain-token"));
    QVERIFY(report.header("Accept-Language"));
    // The report is neither measured nor kept: the table is empty again.
    QTRY_VERIFY(m.meter().rows().empty());
    // If the report had been measured, its own row would be due now and the count would go to 2.
    m.tick();
    QTest::qWait(50);
    QCOMPARE(m.fake.countOf(QStringLiteral("POST"), kReport), 1);
  }

  void nothingIsReportedWhileSignedOut() {
    Meter m;
    // Signs the user out by emptying the store before the first request goes out.
    m.tp.secureStore->values.clear();
    m.fake.on(QStringLiteral("*"), QStringLiteral("/api/v1/auth/qr/poll"), [](const FakeRequest&) {
      return FakeResponse::ok({{"status", 0}});
    });
    m.fake.on(QStringLiteral("GET"), QStringLiteral("/api/v1/a"),
              [](const FakeRequest&) { return FakeResponse::ok({}); });
    m.fake.on(QStringLiteral("POST"), kReport, [](const FakeRequest&) { return FakeResponse::ok({}); });
    runCall(m.client().get(QStringLiteral("/auth/qr/poll")));
    // Requests are measured without a token as well; only the reporting depends on it.
    QCOMPARE(m.meter().rows().size(), size_t(1));
    m.tick();
    QTRY_VERIFY(m.meter().rows().empty());  // dropped, not kept for later
    QTest::qWait(50);
    QCOMPARE(m.fake.countOf(QStringLiteral("POST"), kReport), 0);

    m.tp.secureStore->values.insert(QStringLiteral("access_token"), QStringLiteral("plain-token"));
    runCall(m.client().get(QStringLiteral("/a")));
    m.tick();
    QTRY_COMPARE(m.fake.countOf(QStringLiteral("POST"), kReport), 1);
    const Json routes = m.fake.requestsTo(kReport).last().json()["routes"];
    // A single route shows that the poll row from the signed-out time did not come back after the
    // sign-in.
    QCOMPARE(routes.size(), size_t(1));
    QCOMPARE(routes[0]["route"], Json("GET /a"));
  }

  void aFailedReportLosesItsRows() {
    Meter m;
    m.fake.on(QStringLiteral("GET"), QStringLiteral("/api/v1/a"),
              [](const FakeRequest&) { return FakeResponse::ok({}); });
    m.fake.on(QStringLiteral("GET"), QStringLiteral("/api/v1/b"),
              [](const FakeRequest&) { return FakeResponse::ok({}); });
    m.fake.on(QStringLiteral("POST"), kReport,
              [](const FakeRequest&) { return FakeResponse::error(500, 500, QString()); });
    runCall(m.client().get(QStringLiteral("/a")));
    m.tick();
    QTRY_COMPARE(m.fake.countOf(QStringLiteral("POST"), kReport), 1);
    // The count above rises when the request arrives. The wait lets the 500 get back to the client
    // before the signal is checked.
    QTest::qWait(50);
    QCOMPARE(unauthorizedSignalProvider(*m.scope).state().sequence, 0);

    m.fake.on(QStringLiteral("POST"), kReport, [](const FakeRequest&) { return FakeResponse::ok({}); });
    runCall(m.client().get(QStringLiteral("/b")));
    m.tick();
    QTRY_COMPARE(m.fake.countOf(QStringLiteral("POST"), kReport), 2);
    const Json routes = m.fake.requestsTo(kReport).last().json()["routes"];
    // The row for /a went out with the failed report and is neither retried nor merged into this
    // one.
    QCOMPARE(routes.size(), size_t(1));
    QCOMPARE(routes[0]["route"], Json("GET /b"));
  }

  void installCountsOnce() {
    Meter m;
    ServiceHttpClient& client = m.client();
    // Taken after the scope has built its client, so the number already includes whatever that set
    // up. Installing again, on this client or on another, must add no interceptor.
    const size_t stages = client.interceptors().size();
    m.meter().install(client);
    ServiceHttpClient other(QUrl(m.fake.endpoint() + QStringLiteral("/api/v1")));
    m.meter().install(other);
    QCOMPARE(client.interceptors().size(), stages);
    QVERIFY(other.interceptors().empty());
    // A second timer would make the meter report twice per interval.
    QCOMPARE(m.tp.clock->activeTimers(), 1);
  }
};

// The guiless main creates a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestTelemetry)
#include "tst_telemetry.moc"
