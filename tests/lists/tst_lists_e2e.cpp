// End to end against a real quarn-standin process: the joined spaces, entering the current
// space with its members and groups, and its feed, through the real clients and holders.
#include "await_task.h"
#include "core/state/root_scope.h"
#include "features/editor/presentation/space_feed_controller.h"
#include "features/team/virtual_controller.h"
#include "features/team/watch_controller.h"
#include "features/user/user_info_controller.h"
#include "standin_process.h"
#include "test_platform.h"

#include <QAbstractItemModelTester>
#include <QSet>
#include <QtTest>

using namespace quarn;
using namespace quarn::test;

class TestListsEndToEnd : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void spacesMembersAndFeed() {
    StandinProcess standin(QStringLiteral(QUARN_STANDIN_PATH), {});
    QVERIFY(standin.port != 0);
    TestPlatform tp;
    tp.env[QStringLiteral("QUARN_SERVICE_URL")] = standin.endpoint();
    tp.secureStore->values[QStringLiteral("user_id")] = QStringLiteral("1001");
    tp.secureStore->values[QStringLiteral("access_token")] = QStringLiteral("token-1");
    RootScope scope(tp.platform());
    await(userInfoProvider(scope).fetch());
    QCOMPARE(userInfoProvider(scope).userId(), QStringLiteral("1001"));

    VirtualController& spaces = virtualProvider(scope);
    QAbstractItemModelTester spacesTester(spaces.spaces(),
                                          QAbstractItemModelTester::FailureReportingMode::Fatal);
    await(spaces.fetch());
    QVERIFY(spaces.loadedFromServer());
    QCOMPARE(spaces.spaces()->rowCount(), 3);
    QCOMPARE(spaces.currentId(), QStringLiteral("t1"));

    WatchController& watch = watchProvider(scope);
    QAbstractItemModelTester membersTester(watch.members(),
                                           QAbstractItemModelTester::FailureReportingMode::Fatal);
    await(watch.changeTeam(*spaces.state().currentVirtualObject));
    QCOMPARE(watch.state().loadingStatus, WatchStatus::loaded);
    QCOMPARE(watch.members()->rowCount(), 7);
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
      chinese = chinese || (record.userId == QLatin1String("1006") && record.files.size() == 2);
    }
    QCOMPARE(authors.size(), 7);
    QVERIFY(chinese);

    // A group narrows the feed to its members.
    await(feed.load(spaces.currentId(), QStringLiteral("g1")));
    QCOMPARE(feed.count(), 3);
  }
};

QTEST_GUILESS_MAIN(TestListsEndToEnd)
#include "tst_lists_e2e.moc"
