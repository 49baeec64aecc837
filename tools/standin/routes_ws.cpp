// "/ws" of the stand-in: admits the access tokens its HTTP routes read (an earlier run's too),
// pushes a partner notice and a "self_sync" hint now and then (--self-sync-every, and at once on
// POST "/standin/self-sync/now"), and can drop every socket on a period (--ws-drop-every).
#include "standin.h"

#include <QTimer>
#include <QUrlQuery>

namespace quarn::standin {

namespace {

std::chrono::seconds g_dropEvery{0};
std::chrono::seconds g_selfSyncEvery{20};

constexpr std::chrono::seconds kNoticeEvery{45};

}  // namespace

void setWebSocketDropEvery(std::chrono::seconds every) {
  g_dropEvery = every;
}

void setSelfSyncEvery(std::chrono::seconds every) {
  g_selfSyncEvery = every;
}

void installWebSocketRoutes(quarn::test::FakeService& service) {
  service.setWebSocketAdmission([](const QUrl& url) {
    return url.path() == QLatin1String("/ws") &&
           tokenAccount(QUrlQuery(url).queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded).toUtf8());
  });

  auto* notices = new QTimer(&service);
  QObject::connect(notices, &QTimer::timeout, &service, [&service] {
    static int n = 0;
    const test::Json notice = {{"kind", "common"},
                               {"common_message_type", 2},
                               {"from_user_id", "1002"},
                               {"from_name", "Chen Mo"},
                               {"team_id", "t1"},
                               {"content_id", "r101"},
                               {"content", "Nice progress! (" + std::to_string(++n) + ")"}};
    service.sendToWebSockets(QByteArray::fromStdString(notice.dump()));
  });
  notices->start(kNoticeEvery);

  // Started with the first socket, once the options have been read.
  auto* selfSync = new QTimer(&service);
  QObject::connect(selfSync, &QTimer::timeout, &service,
                   [&service] { service.sendToWebSockets(R"({"type":"self_sync"})"); });
  QObject::connect(&service, &test::FakeService::webSocketConnected, selfSync, [selfSync] {
    if (g_selfSyncEvery.count() > 0 && !selfSync->isActive()) selfSync->start(g_selfSyncEvery);
  });
  // POST "/standin/self-sync/now": the hint at once (the client reloads what it shows).
  service.on("POST", "/standin/self-sync/now", [&service](const test::FakeRequest&) {
    service.sendToWebSockets(R"({"type":"self_sync"})");
    return test::FakeResponse::ok(test::Json{{"sent", true}});
  });

  // POST "/standin/notices/elsewhere": a teammate answers the user on a record of a space the
  // user has not joined, as a live notice.
  service.on("POST", "/standin/notices/elsewhere", [&service](const test::FakeRequest&) {
    const test::Json notice = {{"kind", "common"},
                               {"common_message_type", 2},
                               {"from_user_id", "1003"},
                               {"from_name", "Ava Hart"},
                               {"team_id", "t9"},
                               {"content_id", "r901"},
                               {"content", "Seen from the design guild"}};
    service.sendToWebSockets(QByteArray::fromStdString(notice.dump()));
    return test::FakeResponse::ok(test::Json::object());
  });

  // The drop period is read when the first socket connects (options are parsed before that).
  auto* drops = new QTimer(&service);
  QObject::connect(drops, &QTimer::timeout, &service, [&service] { service.closeWebSockets(); });
  QObject::connect(&service, &test::FakeService::webSocketConnected, drops, [drops] {
    if (g_dropEvery.count() > 0 && !drops->isActive()) drops->start(g_dropEvery);
  });
}

}  // namespace quarn::standin
