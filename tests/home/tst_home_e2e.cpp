// End to end against a real quarn-standin process: a signed-in start with the user still
// unknown reaches the current space, its members in the strip and their latest records as
// member cards in the main page, through the real clients, holders and views.
#include "await_task.h"
#include "core/state/root_scope.h"
#include "features/auth/auth_controller.h"
#include "features/editor/presentation/space_feed_controller.h"
#include "features/home/home_screen_state.h"
#include "features/team/virtual_controller.h"
#include "features/team/watch_controller.h"
#include "features/user/user_info_controller.h"
#include "home_view.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_bridge.h"
#include "standin_process.h"
#include "test_platform.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

using namespace quarn;
using namespace quarn::test;

namespace {
const char* kPage = R"(
import QtQuick
import Quarn
Item {
  width: 508; height: 438
  EditPage { anchors.fill: parent }
})";

// The texts of the visible items named `name` under `root` in the item tree.
QStringList textsOf(QQuickItem* root, const QString& name, QStringList out = {}) {
  if (root->objectName() == name && root->isVisible()) out << root->property("text").toString();
  for (QQuickItem* child : root->childItems()) out = textsOf(child, name, out);
  return out;
}
}  // namespace

class TestHomeEndToEnd : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void startUpReachesMembersAndRecords() {
    StandinProcess standin(QStringLiteral(QUARN_STANDIN_PATH), {});
    QVERIFY(standin.port != 0);
    setGlobalL10n(lookupAppLocalizations(QStringLiteral("en")));
    L10nBridge::instance()->refresh();
    TestPlatform tp;
    tp.env[QStringLiteral("QUARN_SERVICE_URL")] = standin.endpoint();
    tp.env[QStringLiteral("QUARN_OSS_HOST_SUFFIX")] = QStringLiteral("127.0.0.1");
    tp.secureStore->values[QStringLiteral("user_id")] = QStringLiteral("1001");
    tp.secureStore->values[QStringLiteral("access_token")] = QStringLiteral("token-1");
    tp.secureStore->values[QStringLiteral("refresh_token")] = QStringLiteral("refresh-1");
    RootScope scope(tp.platform());
    await(authControllerProvider(scope).loadToken());

    QQuickView view;
    prepareView(view, scope);
    std::unique_ptr<QQuickItem> root(showQml(view, kPage, QUrl(QStringLiteral("qrc:/tst_home_e2e.qml"))));
    QVERIFY(root);

    // The user is unknown until "/user/me" answers, which it does while the joined spaces load.
    QVERIFY(!userInfoProvider(scope).hasUser());
    HomeScreenState home(scope);
    home.start();
    QTRY_COMPARE_WITH_TIMEOUT(watchProvider(scope).state().virtualInfoObject.has_value(), true, 10000);
    QCOMPARE(watchProvider(scope).state().virtualInfoObject->id, QStringLiteral("t1"));
    QVERIFY(watchProvider(scope).state().isTeamType);
    QCOMPARE(userInfoProvider(scope).userId(), QStringLiteral("1001"));

    // The strip shows the seven members, the feed their seven latest records as member cards.
    QTRY_COMPARE_WITH_TIMEOUT(spaceFeedProvider(scope).count(), 7, 10000);
    QQuickItem* strip = root->findChild<QQuickItem*>(QStringLiteral("memberRow"));
    QVERIFY(strip);
    QTRY_COMPARE(strip->property("count").toInt(), 7);
    QQuickItem* pager = root->findChild<QQuickItem*>(QStringLiteral("feedPager"));
    QVERIFY(pager && pager->isVisible());
    QTRY_COMPARE(pager->property("count").toInt(), 7);
    QTRY_VERIFY(!watchProvider(scope).state().selectedUserId.isEmpty());
    const QString selected = watchProvider(scope).state().selectedUserId;
    const QList<ContentInfo>& items = spaceFeedProvider(scope).state().items;
    const auto shown =
        std::find_if(items.begin(), items.end(), [&](const ContentInfo& r) { return r.userId == selected; });
    QVERIFY(shown != items.end());
    QTRY_VERIFY2(textsOf(root.get(), QStringLiteral("authorName")).contains(shown->displayName()),
                 qPrintable(textsOf(root.get(), QStringLiteral("authorName")).join(", ")));
    QCOMPARE(pager->property("currentIndex").toInt(), int(shown - items.begin()));
  }
};

QTEST_MAIN(TestHomeEndToEnd)
#include "tst_home_e2e.moc"
