// Sign-in endpoints of the stand-in: a new QR code reports "scanned" after a few seconds and
// "confirmed" with tokens a few seconds later, so the client signs in by itself.
#include "standin.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QUuid>

namespace quarn::standin {

using quarn::test::FakeRequest;
using quarn::test::FakeResponse;
using quarn::test::Json;

namespace {

std::chrono::milliseconds g_scanAfter{4000};
std::chrono::milliseconds g_confirmAfter{3000};

// A code expires five minutes after it was created.
constexpr qint64 kCodeLifetimeMs = 5 * 60 * 1000;

struct QrCode {
  QElapsedTimer age;
  bool confirmed = false;
};

QByteArray base64Url(const QByteArray& bytes) {
  return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// A three-part token whose middle part carries "exp" two hours ahead.
std::string makeAccessToken() {
  const Json header = {{"alg", "none"}, {"typ", "JWT"}};
  const Json payload = {{"sub", kMyUserId}, {"exp", QDateTime::currentSecsSinceEpoch() + 2 * 3600}};
  const QByteArray token = base64Url(QByteArray::fromStdString(header.dump())) + '.' +
                           base64Url(QByteArray::fromStdString(payload.dump())) + '.' +
                           base64Url(QUuid::createUuid().toRfc4122());
  return token.toStdString();
}

Json myUser() {
  return {{"id", kMyUserId}, {"name", kMyName}, {"nickname", kMyName}};
}

}  // namespace

void setQrDelays(std::chrono::milliseconds scanAfter, std::chrono::milliseconds confirmAfter) {
  g_scanAfter = scanAfter;
  g_confirmAfter = confirmAfter;
}

void installAuthRoutes(quarn::test::FakeService& service) {
  auto codes = std::make_shared<QHash<QString, QrCode>>();

  service.on(QStringLiteral("POST"), QStringLiteral("/api/v1/auth/qr/create"), [codes](const FakeRequest&) {
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QrCode code;
    code.age.start();
    codes->insert(id, code);
    return FakeResponse::ok({{"qr_login_id", id.toStdString()}, {"status", 1}});
  });

  service.on(
      QStringLiteral("GET"), QStringLiteral("/api/v1/auth/qr/poll"), [codes](const FakeRequest& request) {
        auto it = codes->find(request.queryValue(QStringLiteral("qr_login_id")));
        if (it == codes->end()) return FakeResponse::error(404, 404, QStringLiteral("resource_not_found"));
        const qint64 age = it->age.elapsed();
        // A used or outlived code asks the client for a new one.
        if (it->confirmed || age > kCodeLifetimeMs) return FakeResponse::ok({{"status", 4}});
        if (age < g_scanAfter.count()) return FakeResponse::ok({{"status", 1}});
        if (age < (g_scanAfter + g_confirmAfter).count())
          return FakeResponse::ok({{"status", 2}, {"user_info", myUser()}});
        it->confirmed = true;
        return FakeResponse::ok({{"status", 3},
                                 {"access_token", makeAccessToken()},
                                 {"refresh_token", QUuid::createUuid().toString(QUuid::Id128).toStdString()},
                                 {"user_info", myUser()}});
      });

  service.on(QStringLiteral("POST"), QStringLiteral("/api/v1/auth/sign-out"),
             [](const FakeRequest&) { return FakeResponse::ok(Json::object()); });
}

}  // namespace quarn::standin
