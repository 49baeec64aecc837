// End to end: a picture posted to a space through a real quarn-standin process shows up as its
// author's latest record when the space feed reloads by force on the post's signal.
#include "await_task.h"
#include "core/state/root_scope.h"
#include "features/editor/data/content_api.h"
#include "features/editor/presentation/publish_controller.h"
#include "features/editor/presentation/space_feed_controller.h"
#include "l10n/app_localizations.h"
#include "media_fixtures.h"
#include "standin_process.h"
#include "test_platform.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace quarn;

class TestPublishEndToEnd : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void pictureBecomesTheAuthorsLatest() {
    setGlobalL10n(lookupAppLocalizations(QStringLiteral("en")));
    test::StandinProcess standin(QStringLiteral(QUARN_STANDIN_PATH), {});
    QVERIFY(standin.port != 0);

    test::TestPlatform tp;
    test::signInToStandin(tp, standin);
    RootScope scope(tp.platform());
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("desk.jpg"));
    QVERIFY(fixtures::writeFile(photo, fixtures::jpeg(fixtures::photo(1600, 1200), 90)));

    // The space feed as shown, then reloaded by force through the post's seam.
    SpaceFeedController& feed = spaceFeedProvider(scope);
    test::await(feed.load(QStringLiteral("t1")));
    const qsizetype members = feed.state().items.size();
    QVERIFY(members > 0);
    QObject::connect(&publishProvider(scope), &PublishController::publishedToSpace, &feed,
                     [&feed](const QString& space) { feed.reload(space, QString(), true); });

    PublishController& draft = publishProvider(scope);
    QSignalSpy finished(&draft, &PublishController::postFinished);
    draft.startCompose(true);
    draft.setContent(QStringLiteral("New desk setup 🪴"));
    draft.setAssetsList(FileType::PICTURE, {photo});
    draft.post(QStringLiteral("t1"));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
    QCOMPARE(finished.first().first().toInt(), int(PublishController::Posted));

    const auto mineNow = [&feed]() -> std::optional<ContentInfo> {
      for (const ContentInfo& r : feed.state().items)
        if (r.userId == QLatin1String("1001")) return r;
      return std::nullopt;
    };
    QTRY_VERIFY_WITH_TIMEOUT(mineNow() && mineNow()->content == QStringLiteral("New desk setup 🪴"), 10000);
    QCOMPARE(feed.state().items.size(), members);  // still one latest record per member
    const ContentInfo mine = *mineNow();
    QCOMPARE(mine.fileType, 2);
    QCOMPARE(mine.files.size(), 1);
    QCOMPARE(mine.files.first().fileName, QStringLiteral("desk.jpg"));
    QVERIFY(!mine.files.first().url().isEmpty());
  }
};

QTEST_GUILESS_MAIN(TestPublishEndToEnd)
#include "tst_publish_e2e.moc"
