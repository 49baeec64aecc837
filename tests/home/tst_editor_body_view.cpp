// The main page's body with the real record views in a 508 × 438 window over the loopback fake
// service: swipes and strip taps on the feed pager, group changes, a forced reload, the own wall,
// the sheets' keyboard focus, and the home screen keeping its main page across animation mode.
#include "features/editor/presentation/composing_controller.h"
#include "features/editor/presentation/editor_body_model.h"
#include "features/editor/presentation/editor_toolbar_model.h"
#include "features/editor/presentation/my_records_controller.h"
#include "features/editor/presentation/publish_controller.h"
#include "features/editor/presentation/selected_group_controller.h"
#include "features/editor/presentation/space_feed_controller.h"
#include "features/preferences/preferences_controller.h"
#include "features/team/virtual_controller.h"
#include "features/team/watch_controller.h"
#include "features/user/user_info_controller.h"
#include "home_fixture.h"
#include "home_view.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_bridge.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

using namespace quarn;
using namespace quarn::test;

namespace {
// A 508 × 438 root showing `screen` (a QML item with id `shown`) under the toasts, reachable as
// the root's `shown`.
QByteArray screenQml(const char* screen) {
  return QByteArrayLiteral(
             "import QtQuick\nimport Quarn\nItem {\n  width: 508; height: 438\n"
             "  property alias shown: shown\n  ") +
         screen + QByteArrayLiteral("\n  ToastHost { anchors.fill: parent }\n}");
}
const QByteArray kPage = screenQml("EditPage { id: shown; anchors.fill: parent }");
const QByteArray kHome = screenQml("HomeScreen { id: shown; anchors.fill: parent }");

}  // namespace

class TestEditorBodyView : public QObject {
  Q_OBJECT
 private:
  // The signed-in page in space A ("u1", "u2", "me"; records a1, a2, a3), or in the personal view.
  struct Screen {
    HomeFixture f;
    QQuickView view;
    QQuickItem* root = nullptr;

    Screen() {
      setGlobalL10n(lookupAppLocalizations(QStringLiteral("en")));
      L10nBridge::instance()->refresh();
      prepareView(view, *f.scope);
      f.signIn();
      await(userInfoProvider(*f.scope).fetch());
    }
    void enter(const QString& id) {
      await(virtualProvider(*f.scope).fetch());
      virtualProvider(*f.scope).select(id);
      await(
          watchProvider(*f.scope).changeTeam(virtualProvider(*f.scope).state().currentVirtualObject.value()));
      QTRY_COMPARE(spaceFeedProvider(*f.scope).state().items.size(), qsizetype(f.feeds[id].size()));
    }
    bool load(const QByteArray& qml = kPage) {
      root = showQml(view, qml.constData(), QUrl(QStringLiteral("qrc:/tst_editor_body_view.qml")));
      return root != nullptr;
    }
    QQuickItem* item(const char* name) const { return findItem(root, QLatin1String(name)); }
    EditorBodyModel* body() const { return root->findChild<EditorBodyModel*>(); }
    QQuickItem* page() const { return root->property("shown").value<QQuickItem*>(); }
    int feedIndex() const { return item("feedPager")->property("currentIndex").toInt(); }
    QString selected() const { return watchProvider(*f.scope).state().selectedUserId; }
    QString shownRecord() const { return publishProvider(*f.scope).state().infoSetting.id; }
    // The feed's pages are on screen with a record shown, so a first fill arriving later cannot
    // move the pager under a swipe or a tap.
    bool feedShown() {
      if (!QTest::qWaitFor([&] { return !shownRecord().isEmpty(); })) return false;
      if (!QTest::qWaitFor([&] { return item("feedPager")->property("count").toInt() >= 3; })) return false;
      QTest::qWait(100);
      return true;
    }
    // A sideways drag across the pager, from right to left (`step` < 0) or back.
    void swipe(int dx) {
      QQuickItem* pager = item("feedPager");
      const QPointF c = pager->mapToScene(QPointF(pager->width() / 2, pager->height() / 2));
      const QPoint from = c.toPoint() + QPoint(-dx / 2, 0);
      QTest::mousePress(&view, Qt::LeftButton, {}, from);
      for (int i = 1; i <= 10; ++i) QTest::mouseMove(&view, from + QPoint(dx * i / 10, 0), 12);
      QTest::mouseRelease(&view, Qt::LeftButton, {}, from + QPoint(dx, 0), 12);
    }
  };

 private Q_SLOTS:
  // The feed of a space shows without the composing view and the composing toolbar; composing
  // builds both, focused, and they stay (the same items) once it ends.
  void hiddenViewsAreBuiltWhenFirstShown() {
    Screen s;
    QVERIFY(s.load());
    s.enter(QStringLiteral("A"));
    QVERIFY(s.feedShown());
    QVERIFY(!s.item("composeField"));
    QVERIFY(!s.root->findChild<EditorToolbarModel*>());

    publishProvider(*s.f.scope).startCompose(false);
    composingProvider(*s.f.scope).start();
    QQuickItem* field = nullptr;
    QTRY_VERIFY((field = s.item("composeField")) && field->isVisible());
    QTRY_VERIFY(field->hasActiveFocus());
    EditorToolbarModel* tools = s.root->findChild<EditorToolbarModel*>();
    QVERIFY(tools);

    composingProvider(*s.f.scope).stop();
    QTRY_VERIFY(!field->isVisible());
    QCOMPARE(s.item("composeField"), field);
    QCOMPARE(s.root->findChild<EditorToolbarModel*>(), tools);
  }

  // A swipe 0 → 1 selects the second member and loads their record read-only; a swipe back
  // selects the first again.
  void swipeSelects() {
    Screen s;
    QVERIFY(s.load());
    s.enter(QStringLiteral("A"));
    QTRY_COMPARE(s.selected(), QStringLiteral("u1"));  // no member selected: page 0, after the frame
    QVERIFY(s.feedShown());
    s.swipe(-300);
    QTRY_COMPARE(s.feedIndex(), 1);
    QTRY_COMPARE(s.selected(), QStringLiteral("u2"));
    QCOMPARE(s.shownRecord(), QStringLiteral("a2"));
    QVERIFY(!publishProvider(*s.f.scope).state().isCanEdit);
    QTest::qWait(400);
    s.swipe(300);
    QTRY_COMPARE(s.selected(), QStringLiteral("u1"));
    QCOMPARE(s.shownRecord(), QStringLiteral("a1"));
  }

  // The third avatar moves the pager 0 → 2 over the pages between without selecting the second
  // member; the pager then rests on page 2 with the member still selected.
  void thirdAvatarAnimates() {
    Screen s;
    QVERIFY(s.load());
    s.enter(QStringLiteral("A"));
    QTRY_COMPARE(s.selected(), QStringLiteral("u1"));
    QVERIFY(s.feedShown());
    QStringList seen;
    connect(&watchProvider(*s.f.scope), &WatchController::stateChanged, this, [&] {
      if (!seen.contains(s.selected())) seen << s.selected();
    });
    QObject* strip = s.item("memberRow");
    QVERIFY(strip);
    // Seen through the signal: on a loaded machine one frame can cover the whole move.
    bool animated = false;
    connect(s.body(), &EditorBodyModel::animatingChanged, this, [&] { animated |= s.body()->animating(); });
    QVERIFY(QMetaObject::invokeMethod(strip->property("model").value<QObject*>(), "tap", Q_ARG(int, 2)));
    QCOMPARE(s.selected(), QStringLiteral("me"));
    QTRY_VERIFY(animated);
    QTRY_VERIFY(!s.body()->animating());
    QCOMPARE(s.feedIndex(), 2);
    QCOMPARE(s.item("feedPager")->property("contentX").toReal(), 2 * s.item("feedPager")->width());
    QCOMPARE(seen, QStringList{QStringLiteral("me")});
    QCOMPARE(s.shownRecord(), QStringLiteral("a3"));
    // A tap on the selected member moves nothing.
    QVERIFY(QMetaObject::invokeMethod(strip->property("model").value<QObject*>(), "tap", Q_ARG(int, 2)));
    QTest::qWait(100);
    QVERIFY(!s.body()->animating());
  }

  // A group change: a group without the selected member shows page 0 and selects its member; a
  // group holding them keeps their page; a forced reload of the same feed keeps member and page.
  void groupChange_data() {
    QTest::addColumn<QString>("selected");  // before the change, on page 0 of the whole space
    QTest::addColumn<QString>("after");     // selected after the change
    QTest::addColumn<int>("page");          // shown after the change
    QTest::newRow("group without the member") << "u1"
                                              << "u2" << 0;
    QTest::newRow("group holding the member") << "me"
                                              << "me" << 1;
  }
  void groupChange() {
    QFETCH(QString, selected);
    QFETCH(QString, after);
    QFETCH(int, page);
    Screen s;
    s.f.fake.on("GET", kApi + "/content/team", [&s](const FakeRequest& r) {
      // Group g1 holds u2 and me; the whole space all three.
      const Json all = s.f.feeds["A"];
      if (r.queryValue("group_id").isEmpty()) return FakeResponse::ok(all);
      return FakeResponse::ok(Json::array({all[1], all[2]}));
    });
    QVERIFY(s.load());
    s.enter(QStringLiteral("A"));
    watchProvider(*s.f.scope).selectUser(selected);
    QTRY_COMPARE(s.feedIndex(), selected == QLatin1String("me") ? 2 : 0);
    QTRY_VERIFY(!s.body()->animating());
    selectedGroupProvider(*s.f.scope).set(QStringLiteral("g1"));
    QTRY_COMPARE(spaceFeedProvider(*s.f.scope).state().items.size(), 2);
    QTRY_COMPARE(s.selected(), after);
    QTRY_COMPARE(s.feedIndex(), page);
    QTest::qWait(150);
    QCOMPARE(s.feedIndex(), page);
    QCOMPARE(s.selected(), after);

    // A forced reload empties and refills the same feed: the member and their page stay.
    watchProvider(*s.f.scope).selectUser(QStringLiteral("me"));
    QTRY_COMPARE(s.feedIndex(), 1);
    QTRY_VERIFY(!s.body()->animating());
    await(spaceFeedProvider(*s.f.scope).load(QStringLiteral("A"), QStringLiteral("g1"), true));
    QTest::qWait(150);
    QCOMPARE(s.selected(), QStringLiteral("me"));
    QTRY_COMPARE(s.feedIndex(), 1);
  }

  // The own wall: its record on display loads read-only; a turn loads the next; the feed's
  // member pages and the wall's pages are the real record views.
  void ownWall() {
    Screen s;
    QVERIFY(s.load());
    QTRY_COMPARE(myRecordsProvider(*s.f.scope).state().records.size(), 2);
    QTRY_COMPARE(s.shownRecord(), QStringLiteral("m1"));
    QQuickItem* pager = s.item("wallPager");
    QVERIFY(pager && pager->isVisible());
    QVERIFY(QMetaObject::invokeMethod(pager, "turn", Q_ARG(QVariant, 1)));
    QTRY_COMPARE(s.shownRecord(), QStringLiteral("m2"));
    QCOMPARE(s.body()->wallIndex(), 1);
    QVERIFY(s.item("personalPage"));
  }

  // The preview sheet takes the focus: Escape closes it (answering false) and the focus goes
  // back where it was; the switcher shows its handle and Escape closes it too.
  void sheetsTakeAndGiveBackTheFocus() {
    Screen s;
    QVERIFY(s.load());
    s.enter(QStringLiteral("A"));
    QQuickItem* page = s.page();
    QVERIFY(page);
    QQuickItem* compose = s.item("closeBtn");
    compose->forceActiveFocus();
    QVERIFY(compose->hasActiveFocus());

    QVERIFY(QMetaObject::invokeMethod(page, "showSpaceSwitchSheet"));
    QQuickItem* handle = nullptr;
    QTRY_VERIFY((handle = findItem(s.view.contentItem(), QStringLiteral("switcherHandle"))) != nullptr);
    QTRY_VERIFY(handle->isVisible());
    QTest::qWait(300);
    const QPointF top = handle->mapToScene(QPointF(0, 0));
    QVERIFY2(top.y() > 438 * 0.2 && top.y() < 438, qPrintable(QString::number(top.y())));
    QVERIFY(!compose->hasActiveFocus());
    QTest::keyClick(&s.view, Qt::Key_Escape);
    QTRY_VERIFY(compose->hasActiveFocus());

    QVERIFY(QMetaObject::invokeMethod(page, "_showPublishPreview"));
    QTRY_VERIFY(findItem(s.view.contentItem(), QStringLiteral("previewTitle")) != nullptr);
    QTest::qWait(300);
    QTest::keyClick(&s.view, Qt::Key_Escape);
    QTRY_VERIFY(findItem(s.view.contentItem(), QStringLiteral("previewTitle")) == nullptr);
    QTRY_VERIFY(compose->hasActiveFocus());
  }

  // A warm start: with what the last run saved (the joined spaces, the current space, its feed),
  // the home screen's first frame already shows that space, its members in the strip and the
  // feed's first page; the personal wall and the empty feed's prompt are never built.
  void warmHomeShowsTheSavedSpaceInItsFirstFrame() {
    Screen s;
    QVERIFY(s.f.saveWarmSnapshots());
    // The service holds the feed back: the first frame shows the saved one.
    s.f.fake.on("GET", kApi + "/content/team", [&s](const FakeRequest&) {
      return FakeResponse::held(QStringLiteral("feed"), FakeResponse::ok(s.f.feeds["A"]));
    });

    struct Seen {
      bool judged = false;
      QString space;
      int members = -1;
      int pages = -1;
      bool wall = false;
      bool prompt = false;
    } first;
    QObject::connect(
        &s.view, &QQuickWindow::beforeSynchronizing, &s.view,
        [&] {
          if (first.judged) return;
          first.judged = true;
          QQuickItem* strip = findItem(s.view.contentItem(), QStringLiteral("memberRow"));
          first.members = strip && strip->isVisible() ? strip->property("count").toInt() : -1;
          QQuickItem* name = findItem(s.view.contentItem(), QStringLiteral("spaceName"));
          first.space = name ? name->property("text").toString() : QString();
          QQuickItem* pager = findItem(s.view.contentItem(), QStringLiteral("feedPager"));
          first.pages = pager && pager->isVisible() ? pager->property("count").toInt() : -1;
          first.wall = findItem(s.view.contentItem(), QStringLiteral("personalWallView")) != nullptr;
          first.prompt = findItem(s.view.contentItem(), QStringLiteral("prompt")) != nullptr;
        },
        Qt::DirectConnection);
    QVERIFY(s.load(kHome));
    QTRY_VERIFY(first.judged);
    QCOMPARE(first.space, QStringLiteral("Crew"));
    QCOMPARE(first.members, 3);
    QCOMPARE(first.pages, 3);
    QVERIFY(!first.wall);
    QVERIFY(!first.prompt);

    // The service's answer replaces the saved feed afterwards.
    QTRY_COMPARE(s.f.fake.heldCount(QStringLiteral("feed")), 1);
    QVERIFY(s.f.fake.release(QStringLiteral("feed")));
    QTRY_VERIFY(!spaceFeedProvider(*s.f.scope).state().loading);
    QCOMPARE(spaceFeedProvider(*s.f.scope).state().items.size(), 3);
    QVERIFY(!s.item("personalWallView"));
  }

  // The home screen's one main page sits on the flip's front face while animation mode is on
  // and over the whole screen while it is off, the flip hidden; the page is never rebuilt, so a
  // draft being typed survives both changes.
  void homeKeepsItsMainPageAcrossAnimationMode() {
    Screen s;
    await(preferencesProvider(*s.f.scope).setSwitchEffect(true));
    QVERIFY(s.load(kHome));
    auto* home = s.root->property("shown").value<QQuickItem*>();
    QVERIFY(home);
    const QPointer<QQuickItem> page = home->property("editPage").value<QQuickItem*>();
    auto* flip = home->property("flip").value<QQuickItem*>();
    QVERIFY(page && flip);
    auto front = [flip] { return flip->property("frontItem").value<QQuickItem*>(); };
    QTRY_VERIFY(front());
    QCOMPARE(page->parentItem(), front());
    QVERIFY(flip->isVisible());

    // After the start-up has put today's record into the draft, a fresh one is composed.
    QTRY_VERIFY(!publishProvider(*s.f.scope).state().infoSetting.id.isEmpty());
    publishProvider(*s.f.scope).startCompose(false);
    composingProvider(*s.f.scope).start();
    QQuickItem* field = nullptr;
    QTRY_VERIFY((field = s.item("composeField")) && field->isVisible());
    field->forceActiveFocus();
    for (const char c : {'k', 'e', 'p', 't'}) QTest::keyClick(&s.view, c);
    QTRY_COMPARE(field->property("text").toString(), QStringLiteral("kept"));

    await(preferencesProvider(*s.f.scope).setSwitchEffect(false));
    QTRY_COMPARE(page->parentItem(), home);
    QVERIFY(!flip->isVisible());
    QCOMPARE(page->size(), home->size());
    QCOMPARE(s.item("composeField"), field);
    QCOMPARE(field->property("text").toString(), QStringLiteral("kept"));

    await(preferencesProvider(*s.f.scope).setSwitchEffect(true));
    QTRY_COMPARE(page->parentItem(), front());
    QVERIFY(flip->isVisible());
    QVERIFY(page);
    QCOMPARE(home->property("editPage").value<QQuickItem*>(), page.data());
    QCOMPARE(field->property("text").toString(), QStringLiteral("kept"));
  }
};

QTEST_MAIN(TestEditorBodyView)
#include "tst_editor_body_view.moc"
