// The real client process and what it logs: started as `quarn` against a real quarn-standin,
// offscreen, in a temporary home, signed in through the real keyring with an access token about
// to expire. It refreshes the token, sends the new one to a service that repeats the
// Authorization header in its error reason, and serves an MCP client that presents the bridge's
// nonce. None of the secrets it carried may appear in its stdout or stderr; the masked form
// must (the repeated header reaches the log through a failure message).
#include "await_task.h"
#include "core/platform/keychain_secure_store.h"
#include "core/platform/secure_store.h"
#include "secret_service_check.h"
#include "standin_process.h"

#include <QDirIterator>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <nlohmann/json.hpp>

using namespace quarn;
using Json = nlohmann::ordered_json;

namespace {

const QString kProfile = QStringLiteral("logcheck");

QString scoped(const char* key) {
  return QString::fromLatin1(key) + u'@' + kProfile;
}

QByteArray base64Url(const QByteArray& raw) {
  return raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// A three-part token for the stand-in's user that expires in 30 s: the client refreshes it
// before its first use.
QString expiringToken() {
  const Json payload = {{"sub", "1001"}, {"exp", QDateTime::currentSecsSinceEpoch() + 30}};
  return QString::fromLatin1(base64Url(R"({"alg":"none","typ":"JWT"})") + '.' +
                             base64Url(QByteArray::fromStdString(payload.dump())) + '.' +
                             base64Url(QUuid::createUuid().toRfc4122()));
}

// One request on a fresh manager; the status and the body, status 0 when nothing came back.
std::pair<int, QByteArray> send(const QByteArray& verb, const QUrl& url,
                                const QList<std::pair<QByteArray, QByteArray>>& headers,
                                const QByteArray& body, int timeoutMs) {
  QNetworkAccessManager nam;
  QNetworkRequest request(url);
  request.setTransferTimeout(timeoutMs);
  for (const auto& [name, value] : headers) request.setRawHeader(name, value);
  QNetworkReply* reply = nam.sendCustomRequest(request, verb, body);
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  loop.exec();
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QByteArray answer = reply->readAll();
  reply->deleteLater();
  return {status, answer};
}

QString findFile(const QString& root, const QString& suffix) {
  QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (path.endsWith(suffix)) return path;
  }
  return {};
}

}  // namespace

class TestProcessLog : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase() {
    KeychainSecureStore probe;
    QUARN_REQUIRE_SECRET_SERVICE(probe, QStringLiteral("probe@") + kProfile);
  }

  void secretsCarriedNeverReachTheLog() {
    test::StandinProcess standin(
        QStringLiteral(QUARN_STANDIN_PATH),
        {QStringLiteral("--fail-echoing"), QStringLiteral("GET:/api/v1/user/preferences")});
    QVERIFY(standin.port != 0);
    // The stand-in accepts connections before its data set is built; wait for its first answer.
    QCOMPARE(send("GET", QUrl(standin.endpoint() + QStringLiteral("/api/v1/health")), {}, {}, 120000).first,
             200);

    KeychainSecureStore keyring;
    const QString oldAccess = expiringToken();
    const QString oldRefresh = QUuid::createUuid().toString(QUuid::WithoutBraces);
    test::await(keyring.write(scoped("access_token"), oldAccess));
    test::await(keyring.write(scoped("refresh_token"), oldRefresh));
    test::await(keyring.write(scoped("user_id"), QStringLiteral("1001")));
    const auto forget = qScopeGuard([&keyring] {
      // A failure here must not hide the test's own (a throw from a guard ends the process).
      try {
        for (const char* key : {"access_token", "refresh_token", "user_id"})
          test::await(keyring.remove(scoped(key)));
      } catch (const StoreError&) {
      }
    });

    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QUARN_PROFILE"), kProfile);
    env.insert(QStringLiteral("QUARN_SERVICE_URL"), standin.endpoint());
    env.remove(QStringLiteral("QT_LOGGING_RULES"));
    env.remove(QStringLiteral("QT_MESSAGE_PATTERN"));
    QProcess client;
    client.setProcessEnvironment(env);
    client.setProcessChannelMode(QProcess::MergedChannels);
    QByteArray log;
    connect(&client, &QProcess::readyRead, this, [&] { log += client.readAll(); });
    client.start(QStringLiteral(QUARN_CLIENT_PATH), {});
    QVERIFY(client.waitForStarted());
    const auto stop = qScopeGuard([&client] {
      client.kill();
      client.waitForFinished(10000);
    });

    // Signed in: the bridge listens and names its port and nonce in the handshake file.
    QString handshake;
    QTRY_VERIFY_WITH_TIMEOUT(
        !(handshake = findFile(home.path(), QStringLiteral("mcp_bridge@logcheck.json"))).isEmpty(), 60000);
    QFile file(handshake);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const Json shake = Json::parse(file.readAll().toStdString(), nullptr, false);
    QVERIFY(shake.is_object());
    const QString nonce = QString::fromStdString(shake.value("nonce", std::string()));
    const QString mcp = QString::fromStdString(shake.value("url", std::string()));
    QCOMPARE(nonce.size(), 64);

    // An MCP call with the nonce in its header, and a route with the nonce in the query; each
    // makes the bridge call the service with the bearer token.
    const auto [mcpStatus, mcpBody] = send(
        "POST", QUrl(mcp), {{"x-quarn-nonce", nonce.toLatin1()}, {"Content-Type", "application/json"}},
        R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"quarn_spaces","arguments":{}}})",
        60000);
    QCOMPARE(mcpStatus, 200);
    QVERIFY2(mcpBody.contains("Quarn Crew"), mcpBody.constData());
    QUrl spaces(mcp);
    spaces.setPath(QStringLiteral("/spaces"));
    spaces.setQuery(QStringLiteral("token=") + nonce);
    QCOMPARE(send("GET", spaces, {}, {}, 60000).first, 200);

    // The service's reason, with the header it was sent, has reached the log.
    QTRY_VERIFY_WITH_TIMEOUT(log.contains("[preferences]"), 60000);
    client.kill();
    QVERIFY(client.waitForFinished(10000));
    log += client.readAll();

    // The token was refreshed: what the client carried since are the stand-in's new tokens.
    const QString newAccess = test::await(keyring.read(scoped("access_token"))).value_or(QString());
    const QString newRefresh = test::await(keyring.read(scoped("refresh_token"))).value_or(QString());
    QVERIFY(!newAccess.isEmpty() && newAccess != oldAccess);
    QVERIFY(!newRefresh.isEmpty() && newRefresh != oldRefresh);

    const QString text = QString::fromUtf8(log);
    struct Secret {
      const char* what;
      QString value;
    };
    const QList<Secret> secrets{{"old access token", oldAccess},
                                {"new access token", newAccess},
                                {"signature of the new access token", newAccess.section(u'.', 2)},
                                {"old refresh token", oldRefresh},
                                {"new refresh token", newRefresh},
                                {"bridge nonce", nonce}};
    for (const Secret& s : secrets) {
      QVERIFY2(!s.value.isEmpty(), s.what);
      QVERIFY2(!text.contains(s.value),
               qPrintable(QStringLiteral("%1 in the log:\n%2").arg(QLatin1String(s.what), text)));
    }
    QVERIFY2(text.contains(QLatin1String("Bearer ***")), qPrintable(text));
  }
};

QTEST_MAIN(TestProcessLog)
#include "tst_process_log.moc"
