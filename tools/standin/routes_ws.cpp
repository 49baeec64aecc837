// "/ws" of the stand-in: admits only access tokens it issued, pushes a partner notice and a
// "self_sync" hint now and then (and at once on POST "/standin/self-sync/now"), and can drop
// every socket on a period (--ws-drop-every).
#include "standin.h"

#include <QSet>
#include <QTimer>
#include <QUrlQuery>

namespace quarn::standin {

namespace {

QSet<QString>& issued() {
  static QSet<QString> tokens;
  return tokens;
}

std::chrono::seconds g_dropEvery{0};

constexpr std::chrono::seconds kNoticeEvery{45};
constexpr std::chrono::seconds kSelfSyncEvery{20};

}  // namespace

void noteIssuedToken(const QString& token) {
  issued().insert(token);
}

bool isIssuedToken(const QString& token) {
  return !token.isEmpty() && issued().contains(token);
}

void setWebSocketDropEvery(std::chrono::seconds every) {
  g_dropEvery = every;
}

void installWebSocketRoutes(quarn::test::FakeService& service) {
  service.setWebSocketAdmission([](const QUrl& url) {
    return url.path() == QLatin1String("/ws") &&
           isIssuedToken(QUrlQuery(url).queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded));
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

  auto* selfSync = new QTimer(&service);
  QObject::connect(selfSync, &QTimer::timeout, &service,
                   [&service] { service.sendToWebSockets(R"({"type":"self_sync"})"); });
  selfSync->start(kSelfSyncEvery);
  // POST "/standin/self-sync/now": the hint at once (the client reloads what it shows).
  service.on("POST", "/standin/self-sync/now", [&service](const test::FakeRequest&) {
    service.sendToWebSockets(R"({"type":"self_sync"})");
    return test::FakeResponse::ok(test::Json{{"sent", true}});
  });

  // The drop period is read when the first socket connects (options are parsed before that).
  auto* drops = new QTimer(&service);
  QObject::connect(drops, &QTimer::timeout, &service, [&service] { service.closeWebSockets(); });
  QObject::connect(&service, &test::FakeService::webSocketConnected, drops, [drops] {
    if (g_dropEvery.count() > 0 && !drops->isActive()) drops->start(g_dropEvery);
  });
}

}  // namespace quarn::standin
