/*
 * Keeps the sign-in tokens in the platform's secure store, removes a user's snapshot folder and
 * sends the HTTP requests of the sign-in service. A request from AuthApi ends in
 * PendingHttpClient::send(), which asks AuthStorage for the access token and reports failures as
 * ApiException. AuthStorage and SnapshotStore are tied by the stored user id: it names the folder
 * to delete, so snapshots have to be cleared while that id is still stored.
 */
#include "features/auth/pending/pending_deps.h"

#include "core/config/service_config.h"
#include "core/state/root_scope.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

#include <qcoro/qcoronetworkreply.h>

namespace quarn {

User User::fromJson(const Json& json) {
  User u;
  u.id = jsonread::text(json, "id");
  u.name = jsonread::text(json, "name");
  u.nickname = jsonread::text(json, "nickname");
  // Without an avatar object the field keeps its default-constructed FileInfo.
  if (const Json* a = jsonread::objectOrNull(json, "avatar")) u.avatar = FileInfo::fromJson(*a);
  return u;
}

UserInfoController& userInfoProvider(RootScope& scope) {
  return scope.provide<UserInfoController>([] { return new UserInfoController; });
}

QCoro::Task<std::optional<QString>> AuthStorage::readAccess() {
  co_return co_await _scope.platform().secureStore->read(QStringLiteral("access_token"));
}
QCoro::Task<std::optional<QString>> AuthStorage::readRefresh() {
  co_return co_await _scope.platform().secureStore->read(QStringLiteral("refresh_token"));
}
QCoro::Task<std::optional<QString>> AuthStorage::readUserId() {
  co_return co_await _scope.platform().secureStore->read(QStringLiteral("user_id"));
}
// The writes run one after another, and an exception from one skips the rest and reaches the
// caller, which _pollQr() reports as qrSaveFailed.
QCoro::Task<void> AuthStorage::writeTokens(QString access, QString refresh, std::optional<QString> userId) {
  auto& store = *_scope.platform().secureStore;
  co_await store.write(QStringLiteral("access_token"), access);
  co_await store.write(QStringLiteral("refresh_token"), refresh);
  // An absent or empty id leaves the user_id entry as it was.
  if (userId && !userId->isEmpty()) co_await store.write(QStringLiteral("user_id"), *userId);
}
QCoro::Task<void> AuthStorage::clear() {
  auto& store = *_scope.platform().secureStore;
  co_await store.remove(QStringLiteral("access_token"));
  co_await store.remove(QStringLiteral("refresh_token"));
  co_await store.remove(QStringLiteral("user_id"));
}
AuthStorage& authStorageProvider(RootScope& scope) {
  return scope.provide<AuthStorage>([&] { return new AuthStorage(scope); });
}

QCoro::Task<void> SnapshotStore::clear() {
  const std::optional<QString> id = co_await authStorageProvider(_scope).readUserId();
  // The id becomes the last part of a path that is deleted recursively. An empty id would name the
  // whole snapshots folder, and one such as ".." would lead out of it, so these end the call with
  // nothing deleted.
  if (!id || id->isEmpty() || id->contains(u'/') || id->contains(u'.')) co_return;
  QDir(_scope.platform().folders->appSupport() + QStringLiteral("/snapshots/") + *id).removeRecursively();
}
SnapshotStore& snapshotStoreProvider(RootScope& scope) {
  return scope.provide<SnapshotStore>([&] { return new SnapshotStore(scope); });
}

namespace {
class PendingHttpClient final : public HttpClient {
 public:
  explicit PendingHttpClient(RootScope& scope) : _scope(scope) {}
  QCoro::Task<Json> send(QByteArray method, QString path, Query query, std::optional<Json> body,
                         RequestOptions) override {
    QUrl url(ServiceConfig::fromEnvironment(_scope.platform().env).apiBase() + path);
    QStringList parts;
    for (const auto& [k, v] : query)
      parts << QString::fromLatin1(QUrl::toPercentEncoding(k) + '=' + QUrl::toPercentEncoding(v));
    // The parts are already percent-encoded, so a value "a&b=c" travels as "a%26b%3Dc" and cannot
    // split the query. StrictMode takes the string as encoded text.
    if (!parts.isEmpty()) url.setQuery(parts.join(u'&'), QUrl::StrictMode);
    QNetworkRequest request(url);
    request.setRawHeader("Content-Type", "application/json; charset=utf-8");
    request.setRawHeader("Accept", "application/json");
    // The token is read anew for each request, so a sign-in or sign-out takes effect on the next
    // one. Creating a QR session while signed out simply goes without the Authorization header.
    const std::optional<QString> token = co_await authStorageProvider(_scope).readAccess();
    if (token && !token->isEmpty()) request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
    const QByteArray payload = body ? QByteArray::fromStdString(body->dump()) : QByteArray();
    QNetworkReply* reply = _nam.sendCustomRequest(request, method, payload);
    co_await qCoro(reply).waitForFinished();
    // Deletion waits for the event loop, so the reply can still be read below.
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray bytes = reply->readAll();
    // A missing status attribute converts to 0: no HTTP response arrived, as with a refused
    // connection, and only Qt's error text is available.
    if (status == 0) throw ApiException(-1, reply->errorString());
    // An empty body becomes a null Json and passes as success on a 2xx status. The final false
    // turns parse exceptions off, so malformed text yields a discarded value that the next check
    // catches.
    Json json = bytes.isEmpty() ? Json() : Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    // A numeric "code" in the body takes precedence over the HTTP status. A 409 with {"code":
    // 1203} throws code 1203 and status 409; a 502 with an HTML page throws 502 for both; a 200
    // with malformed JSON throws code 200.
    if (status < 200 || status >= 300 || json.is_discarded())
      throw ApiException(json.is_object() && json.contains("code") && json["code"].is_number()
                             ? json["code"].get<int>()
                             : status,
                         QStringLiteral("request failed"), status);
    co_return json;
  }

 private:
  RootScope& _scope;
  QNetworkAccessManager _nam;
};
}  // namespace

HttpClient& authHttpProvider(RootScope& scope) {
  return scope.provide<HttpClient>([&] { return new PendingHttpClient(scope); });
}

}  // namespace quarn

namespace quarn {
// _what is built from the member message because the parameter has been moved from by then.
// Holding the converted text lets what() return a pointer that stays valid as long as the
// exception.
ApiException::ApiException(int c, QString m, std::optional<int> s, std::optional<QString> k)
    : code(c), message(std::move(m)), status(s), errKey(std::move(k)), _what(message.toStdString()) {}
QString ApiException::toString() const {
  return QStringLiteral("ApiException(code=%1): %2").arg(code).arg(message);
}
const char* ApiException::what() const noexcept {
  return _what.c_str();
}
}  // namespace quarn
