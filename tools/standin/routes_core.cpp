/*
 * Answers a health probe, trades refresh tokens for new token pairs and acknowledges latency
 * reports. The handlers keep no state between requests, so the tokens they issue are built on the
 * spot and not remembered. The two POST handlers check the shape of the body before reading a
 * field and answer a bad one with a 400.
 */
#include "standin.h"

#include <QDateTime>
#include <QUuid>

namespace quarn::standin {

using quarn::test::FakeRequest;
using quarn::test::FakeResponse;
using quarn::test::Json;

namespace {

QByteArray base64Url(const QByteArray& raw) {
  return raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// A JWT-shaped access token valid for an hour (the stand-in checks no signature).
QString accessToken() {
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  const Json payload = {{"sub", kMyUserId}, {"iat", now}, {"exp", now + 3600}};
  // Base64url text holds no dot, so the token splits into exactly three parts, as tokenAccount
  // requires. The random last part keeps two tokens issued in the same second distinct.
  const QString token = QString::fromLatin1(base64Url(R"({"alg":"none","typ":"JWT"})") + '.' +
                                            base64Url(QByteArray::fromStdString(payload.dump())) + '.' +
                                            base64Url(QUuid::createUuid().toByteArray(QUuid::WithoutBraces)));
  return token;
}

}  // namespace

void installCoreRoutes(quarn::test::FakeService& service) {
  service.on(QStringLiteral("GET"), QStringLiteral("/api/v1/health"), [](const FakeRequest&) {
    return FakeResponse::ok({{"ok", true}});
  });

  // Any non-empty refresh token is accepted and exchanged for a new pair.
  service.on(QStringLiteral("POST"), QStringLiteral("/api/v1/auth/refresh-token"), [](const FakeRequest& r) {
    const Json body = r.json();
    const auto token = body.is_object() ? body.find("refresh_token") : body.end();
    // The tests run left to right, so the iterator is dereferenced only once it points at a field.
    if (!body.is_object() || token == body.end() || !token->is_string() ||
        token->get<std::string>().empty()) {
      return FakeResponse::error(400, 400, QStringLiteral("refresh_token_required"));
    }
    return FakeResponse::ok(
        {{"access_token", accessToken().toStdString()},
         {"refresh_token", QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()},
         {"user_id", kMyUserId}});
  });

  service.on(QStringLiteral("POST"), QStringLiteral("/api/v1/telemetry/latency"), [](const FakeRequest& r) {
    const Json body = r.json();
    if (!body.is_object() || !body.contains("routes") || !body["routes"].is_array()) {
      return FakeResponse::error(400, 400, QStringLiteral("invalid_request_body"));
    }
    // The entries are counted, not inspected; an empty array gives 0.
    return FakeResponse::ok({{"accepted", body["routes"].size()}});
  });
}

}  // namespace quarn::standin
