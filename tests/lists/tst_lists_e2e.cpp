// End to end against a real quarn-standin process: the joined spaces, entering the current
// space with its members and groups, its feed, and a picture published to the space showing up
// as its author's latest after a forced load, through the real clients and holders.
#include "await_task.h"
#include "core/state/root_scope.h"
#include "features/editor/presentation/publish_controller.h"
#include "features/editor/presentation/space_feed_controller.h"
#include "features/team/virtual_controller.h"
#include "features/team/watch_controller.h"
#include "features/user/user_info_controller.h"
#include "l10n/app_localizations.h"
#include "standin_process.h"
#include "test_platform.h"

#include <QAbstractItemModelTester>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace quarn;
using namespace quarn::test;

// One long scenario in which each step builds on the one before: sign-in data, the user, the
// joined spaces, the current space, its feed and then a publish. The order matters, because the
// current space found by the first fetch is what the later calls load, narrow and publish to.
class TestListsEndToEnd : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void spacesMembersAndFeed() {
    StandinProcess standin(QStringLiteral(QUARN_STANDIN_PATH), {});
    // A zero port ends the test here, before the endpoint is used.
    QVERIFY(standin.port != 0);
    TestPlatform tp;
    // The address and the stored sign-in are set before the scope is created, so whatever the
    // scope builds finds them from the start.
    tp.env[QStringLiteral("QUARN_SERVICE_URL")] = standin.endpoint();
    tp.secureStore->values[QStringLiteral("user_id")] = QStringLiteral("1001");
    tp.secureStore->values[QStringLiteral("access_token")] = QStringLiteral("token-1");
    RootScope scope(tp.platform());
    // The user is fetched first because the last checks look for this user's own record.
    await(userInfoProvider(scope).fetch());
    QCOMPARE(userInfoProvider(scope).userId(), QStringLiteral("1001"));

    VirtualController& spaces = virtualProvider(scope);
    QAbstractItemModelTester spacesTester(spaces.spaces(),
                                          QAbstractItemModelTester::FailureReportingMode::Fatal);
    await(spaces.fetch());
    QVERIFY(spaces.loadedFromServer());
    QCOMPARE(spaces.spaces()->rowCount(), 5);
    QCOMPARE(spaces.currentId(), QStringLiteral("t1"));

    WatchController& watch = watchProvider(scope);
    QAbstractItemModelTester membersTester(watch.members(),
                                           QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The dereference needs a current space, so the check for "t1" comes before it.
    await(watch.changeTeam(*spaces.state().currentVirtualObject));
    QCOMPARE(watch.state().loadingStatus, WatchStatus::loaded);
    QCOMPARE(watch.members()->rowCount(), 7);
    // The members are checked as soon as the task ends, but the groups are retried because they
    // may arrive after it.
    QTRY_COMPARE(watch.state().groups.size(), 2);
    QCOMPARE(watch.state().groupMemberIds.value("g1").size(), 3);

    SpaceFeedController& feed = spaceFeedProvider(scope);
    QAbstractItemModelTester feedTester(feed.items(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    await(feed.load(spaces.currentId()));
    QCOMPARE(feed.count(), 7);
    QSet<QString> authors;
    bool chinese = false;
    for (const ContentInfo& record : feed.state().items) {
      authors.insert(record.userId);
      // Turns true for a record by "1006" with exactly two files, and later records cannot clear
      // it again.
      chinese = chinese || (record.userId == QLatin1String("1006") && record.files.size() == 2);
    }
    // Seven records by seven different authors: the feed holds one record for each author.
    QCOMPARE(authors.size(), 7);
    QVERIFY(chinese);

    // A group narrows the feed to its members.
    await(feed.load(spaces.currentId(), QStringLiteral("g1")));
    // Matches the three members of g1 counted above.
    QCOMPARE(feed.count(), 3);

    // A picture published to the space is its author's latest after a forced load.
    setGlobalL10n(lookupAppLocalizations(QStringLiteral("en")));
    // Deletes the directory and the picture when it goes out of scope, so it has to live until the
    // publish has finished.
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("desk.jpg"));
    QImage picture(1200, 900, QImage::Format_RGB32);
    picture.fill(QColor("#7b61ff"));
    QVERIFY(picture.save(photo, "JPEG", 90));
    // Goes back to the whole space, since the previous load left the feed narrowed to three
    // records.
    await(feed.load(spaces.currentId()));
    PublishController& draft = publishProvider(scope);
    draft.startCompose(true);
    draft.setContent(QStringLiteral("New desk setup 🪴"));
    draft.setAssetsList(FileType::PICTURE, {photo});
    QVERIFY(await(draft.publish(spaces.currentId())));
    // No group, and forced, so the list loaded just before the publish is not simply kept.
    await(feed.load(spaces.currentId(), std::nullopt, true));
    // Still 7: the new record takes the place of its author's earlier one and does not become an
    // eighth.
    QCOMPARE(feed.count(), 7);
    const auto mine = std::find_if(feed.state().items.begin(), feed.state().items.end(),
                                   [](const ContentInfo& r) { return r.userId == QLatin1String("1001"); });
    // Must pass before the iterator is dereferenced below.
    QVERIFY(mine != feed.state().items.end());
    QCOMPARE(mine->content, QStringLiteral("New desk setup 🪴"));
    QCOMPARE(mine->files.size(), 1);
    // The service gives back the bare file name, without the temporary directory it was read from.
    QCOMPARE(mine->files.first().fileName, QStringLiteral("desk.jpg"));
  }
};

QTEST_GUILESS_MAIN(TestListsEndToEnd)
#include "tst_lists_e2e.moc"
