// End to end: a picture posted to a space through the main page against a real quarn-standin
// process shows up as its author's latest record when the page reloads the space feed.
#include "await_task.h"
#include "core/state/root_scope.h"
#include "features/editor/data/content_api.h"
#include "features/editor/presentation/composing_controller.h"
#include "features/editor/presentation/edit_page_model.h"
#include "features/editor/presentation/publish_controller.h"
#include "features/editor/presentation/space_feed_controller.h"
#include "features/team/virtual_controller.h"
#include "features/team/watch_controller.h"
#include "l10n/app_localizations.h"
#include "media_fixtures.h"
#include "shared/util/toast_util.h"
#include "standin_process.h"
#include "test_platform.h"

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

    // The space on screen and its feed, then a post through the page's Post button path.
    VirtualController& spaces = virtualProvider(scope);
    test::await(spaces.fetch());
    QCOMPARE(spaces.currentId(), QStringLiteral("t1"));
    test::await(watchProvider(scope).changeTeam(*spaces.state().currentVirtualObject));
    SpaceFeedController& feed = spaceFeedProvider(scope);
    test::await(feed.load(QStringLiteral("t1")));
    const qsizetype members = feed.state().items.size();
    QVERIFY(members > 0);

    EditPageModel page(scope);
    page._startCompose();
    PublishController& draft = publishProvider(scope);
    draft.setContent(QStringLiteral("New desk setup 🪴"));
    draft.setAssetsList(FileType::PICTURE, {photo});
    page._publish();
    page.answerPreview(true);
    QTRY_COMPARE_WITH_TIMEOUT(toastProvider(scope).text(), QStringLiteral("Published"), 20000);
    QVERIFY(!composingProvider(scope).state());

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
