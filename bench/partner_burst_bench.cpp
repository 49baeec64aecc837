// A flood of live partner notices over the real WebSocket: the service pushes N replies as fast
// as it can, and the client takes them the way it does when signed in (the WebSocket listener,
// the partner notices holder, and the notices list model the bell shows). Measured on the main
// thread, which is the window's thread in the client: its CPU time from the first notice until
// the last one is counted, the longest gap between two turns of its event loop, and how many
// times the notices changed.
//
// The fake service runs on a thread of its own, so its sending costs the main thread nothing.
//
//   bench_partner_burst [notices = 100000]
#include "bench_stall.h"
#include "core/state/root_scope.h"
#include "fake_service.h"
#include "features/auth/auth_controller.h"
#include "features/home/ws_listener.h"
#include "features/partner/partner_notices_model.h"
#include "features/partner/partner_pulse_controller.h"
#include "test_platform.h"

#include "core/platform/clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <cstdio>
#include <ctime>
#include <memory>

using namespace quarn;
using namespace quarn::test;

namespace {

// Runs `work` on `thread` and waits for it.
void onThread(QObject* context, const std::function<void()>& work) {
  QMetaObject::invokeMethod(context, work, Qt::BlockingQueuedConnection);
}

struct Row {
  const char* name;
  int records;  // the replies are spread over this many records
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;

  QThread serviceThread;
  serviceThread.start();
  QObject serviceContext;
  serviceContext.moveToThread(&serviceThread);
  FakeService* fake = nullptr;
  onThread(&serviceContext, [&] {
    fake = new FakeService;
    fake->on(QStringLiteral("GET"), QStringLiteral("/api/v1/partner/updates"), [](const FakeRequest&) {
      return FakeResponse::ok(Json{{"updates", Json::array()}});
    });
    fake->onPrefix(QStringLiteral("*"), QStringLiteral("/api/v1/"),
                   [](const FakeRequest&) { return FakeResponse::ok(Json::object()); });
    // The client finds the WebSocket on the HTTP port + 1.
    bool paired = false;
    for (int attempt = 0; attempt < 20 && !paired; ++attempt)
      paired = fake->start() && fake->webSocketPort() == fake->port() + 1;
    if (!paired) qFatal("the fake service did not start on a pair of ports");
  });

  for (const Row row : {Row{"one record", 1}, Row{"1,000 records", 1000}, Row{"all different", count}}) {
    TestPlatform tp;
    tp.env[QStringLiteral("QUARN_SERVICE_URL")] = fake->endpoint();
    tp.secureStore->values[QStringLiteral("user_id")] = QStringLiteral("me");
    tp.secureStore->values[QStringLiteral("access_token")] = QStringLiteral("token-1");
    tp.secureStore->values[QStringLiteral("refresh_token")] = QStringLiteral("r");
    Platform platform = tp.platform();
    platform.clock = std::make_shared<SystemClock>();  // the burst window runs in real time
    RootScope scope(platform);
    QCoro::waitFor(authControllerProvider(scope).loadToken());
    PartnerPulseController& pulse = partnerPulseProvider(scope);
    PartnerNoticesModel model;
    model.attach(scope);
    auto listener = std::make_unique<WsListenerState>(scope);
    QElapsedTimer wait;
    wait.start();
    int sockets = 0;
    while (sockets == 0 && wait.elapsed() < 10000) {
      app.processEvents(QEventLoop::AllEvents, 20);
      onThread(&serviceContext, [&] { sockets = fake->connectedWebSockets(); });
    }
    if (sockets == 0) qFatal("the WebSocket did not connect");

    int changes = 0;
    QObject::connect(&pulse, &HolderBase::stateChanged, [&] { ++changes; });
    const auto counted = [&] {
      for (const PartnerNotice& n : pulse.state().notices)
        if (n.contentId == QLatin1String("last")) return true;
      return false;
    };

    bench::StallWatch watch;
    QMetaObject::invokeMethod(&serviceContext, [&] {
      for (int i = 0; i < count; ++i) {
        const Json notice = {
            {"kind", "common"},
            {"common_message_type", 2},
            {"from_user_id", "u" + std::to_string(i % 7)},
            {"from_name", "Teammate " + std::to_string(i % 7)},
            {"team_id", "t1"},
            {"content_id", i + 1 == count ? std::string("last") : "r" + std::to_string(i % row.records)},
            {"content", "A reply of an ordinary length, with a few words in it"}};
        fake->sendToWebSockets(QByteArray::fromStdString(notice.dump()));
      }
    });
    while (!counted() && watch.elapsed() < 120000) app.processEvents(QEventLoop::AllEvents, 5);
    const qint64 wall = watch.elapsed();
    const qint64 longest = watch.longest();  // the stall that ended with the last reply counted
    const double cpu = watch.cpuMs();
    watch.stop();
    int delta = 0;
    for (const PartnerNotice& n : pulse.state().notices) delta += n.commentDelta;
    std::printf(
        "%d notices, %s: counted after %lld ms; main thread CPU %.0f ms, longest stall %lld ms, "
        "%d state changes, %d notices shown (deltas summing to %d)\n",
        count, row.name, static_cast<long long>(wall), cpu, static_cast<long long>(longest), changes,
        int(pulse.state().notices.size()), delta);
    std::fflush(stdout);
    listener.reset();
    QElapsedTimer drain;
    drain.start();
    while (drain.elapsed() < 300) app.processEvents(QEventLoop::AllEvents, 20);
  }

  onThread(&serviceContext, [&] { delete fake; });
  serviceThread.quit();
  serviceThread.wait();
  return 0;
}
