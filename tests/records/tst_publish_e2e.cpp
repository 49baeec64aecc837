// End to end: a picture published to a space through a real quarn-standin process shows up as
// its author's latest record when the space's feed is loaded again.
#include "await_task.h"
#include "core/state/root_scope.h"
#include "features/editor/data/content_api.h"
#include "features/editor/presentation/publish_controller.h"
#include "l10n/app_localizations.h"
#include "media_fixtures.h"
#include "test_platform.h"

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

using namespace quarn;

class TestPublishEndToEnd : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void pictureBecomesTheAuthorsLatest() {
    setGlobalL10n(lookupAppLocalizations(QStringLiteral("en")));
    // A port whose successor is free as well (the stand-in's WebSocket listens on port + 1).
    quint16 port = 0;
    for (int attempt = 0; attempt < 20 && !port; ++attempt) {
      QTcpServer http;
      QTcpServer ws;
      if (http.listen(QHostAddress::LocalHost, 0) && http.serverPort() < 65535 &&
          ws.listen(QHostAddress::LocalHost, http.serverPort() + 1))
        port = http.serverPort();
    }
    QVERIFY(port != 0);
    QProcess standin;
    standin.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    standin.start(QStringLiteral(QUARN_STANDIN_PATH), {QStringLiteral("--port"), QString::number(port)});
    QVERIFY(standin.waitForStarted());
    const auto listening = [port] {
      QTcpSocket probe;
      probe.connectToHost(QHostAddress::LocalHost, port);
      return probe.waitForConnected(200);
    };
    QTRY_VERIFY_WITH_TIMEOUT(listening() || standin.state() != QProcess::Running, 10000);
    QCOMPARE(standin.state(), QProcess::Running);

    test::TestPlatform tp;
    tp.env[QStringLiteral("QUARN_SERVICE_URL")] = QStringLiteral("http://127.0.0.1:%1").arg(port);
    tp.secureStore->values[QStringLiteral("user_id")] = QStringLiteral("1001");
    tp.secureStore->values[QStringLiteral("access_token")] = QStringLiteral("standin-token");
    RootScope scope(tp.platform());
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("desk.jpg"));
    QVERIFY(fixtures::writeFile(photo, fixtures::jpeg(fixtures::photo(1600, 1200), 90)));

    ContentApi& content = contentApiProvider(scope);
    const QList<ContentInfo> before = test::await(content.listContentsWithTeam(QStringLiteral("t1")));
    PublishController& draft = publishProvider(scope);
    draft.startCompose(true);
    draft.setContent(QStringLiteral("New desk setup 🪴"));
    draft.setAssetsList(FileType::PICTURE, {photo});
    QVERIFY(test::await(draft.publish(QStringLiteral("t1"))));

    const QList<ContentInfo> after = test::await(content.listContentsWithTeam(QStringLiteral("t1")));
    QCOMPARE(after.size(), before.size());  // still one latest record per member
    const auto mine = std::find_if(after.begin(), after.end(),
                                   [](const ContentInfo& r) { return r.userId == QLatin1String("1001"); });
    QVERIFY(mine != after.end());
    QCOMPARE(mine->content, QStringLiteral("New desk setup 🪴"));
    QCOMPARE(mine->fileType, 2);
    QCOMPARE(mine->files.size(), 1);
    QCOMPARE(mine->files.first().fileName, QStringLiteral("desk.jpg"));
    QVERIFY(!mine->files.first().url().isEmpty());

    standin.terminate();
    standin.waitForFinished(5000);
  }
};

QTEST_GUILESS_MAIN(TestPublishEndToEnd)
#include "tst_publish_e2e.moc"
