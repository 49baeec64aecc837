// The home screens in a 508 × 438 view over the loopback fake service, in English and Chinese:
// each screen must load and lay out without QML errors; with QUARN_RENDER_DIR set, each is
// also saved as PNG to be looked at.
#include "features/comment/comment_controller.h"
#include "features/comment/comment_seen_controller.h"
#include "features/editor/domain/file_type.h"
#include "features/editor/presentation/activity_pulse_controller.h"
#include "features/editor/presentation/edit_page_model.h"
#include "features/editor/presentation/my_records_controller.h"
#include "features/editor/presentation/publish_controller.h"
#include "features/editor/presentation/publish_progress.h"
#include "features/editor/presentation/selected_group_controller.h"
#include "features/editor/presentation/space_feed_controller.h"
#include "features/editor/presentation/space_switch_model.h"
#include "features/editor/presentation/today_controller.h"
#include "features/home/page_flip_builder_state.h"
#include "features/partner/partner_pulse_controller.h"
#include "features/preferences/preferences_controller.h"
#include "features/team/virtual_controller.h"
#include "features/team/watch_controller.h"
#include "features/user/user_info_controller.h"
#include "home_fixture.h"
#include "home_view.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_bridge.h"
#include "shared/util/toast_util.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

using namespace quarn;
using namespace quarn::test;

namespace {
// The `page` and `flip` properties are the test's handles into the scene, read from C++ by name.
// ToastHost is declared last so that it stacks above both faces of the flip.
const char* kPage = R"(
import QtQuick
import Quarn
Item {
  width: 508; height: 438
  readonly property Item page: flip.frontItem
  property alias flip: flip
  Rectangle { anchors.fill: parent; color: "#F3F1EC" }
  PageFlipBuilder {
    id: flip
    anchors.fill: parent
    front: Component { EditPage {} }
    back: Component { Rectangle { color: "white"; CommentScreen { anchors.fill: parent } } }
  }
  ToastHost { anchors.fill: parent }
})";
}  // namespace

// Nothing is compared with reference pictures: a step fails when a wait runs out, an item is not
// found or the grabbed image is null. `screens` walks one scope through all its states, so each
// step starts from what the one before left behind.
class TestHomeRender : public QObject {
  Q_OBJECT
 private:
  // `f` is declared before `view`, so the view and its QML items are destroyed before the scope
  // they were prepared with. `root` and `model` are borrowed from the scene and stay null until
  // load() succeeds.
  struct Screen {
    HomeFixture f;
    QQuickView view;
    QQuickItem* root = nullptr;
    EditPageModel* model = nullptr;

    // The language is global and outlives the Screen, so it is set anew for each row, before any
    // QML is loaded.
    explicit Screen(const QString& lang) {
      setGlobalL10n(lookupAppLocalizations(lang));
      L10nBridge::instance()->refresh();
      prepareView(view, *f.scope);
    }
    // Finds the model by way of the root's `page` property, which is the flip's front item. A
    // missing root, page or model gives false, so callers must check the result before using
    // `model`.
    bool load() {
      root = showQml(view, kPage, QUrl(QStringLiteral("qrc:/tst_home_render.qml")));
      if (!root) return false;
      auto* page = root->property("page").value<QQuickItem*>();
      model = page ? page->property("model").value<EditPageModel*>() : nullptr;
      return model != nullptr;
    }
    // The wait gives layout and animations time to settle. The window is grabbed even when no
    // directory is set, so rendering is exercised in every run. A failed QVERIFY here leaves only
    // shot(): the test is marked failed, but the caller goes on to its next step.
    void shot(const QString& name, const QString& lang) {
      QTest::qWait(350);
      const QString dir = qEnvironmentVariable("QUARN_RENDER_DIR");
      const QImage image = view.grabWindow();
      QVERIFY(!image.isNull());
      if (dir.isEmpty()) return;
      QDir().mkpath(dir);
      image.save(dir + QStringLiteral("/home_%1_%2.png").arg(name, lang));
    }
  };

 private Q_SLOTS:
  void screens_data() {
    QTest::addColumn<QString>("lang");
    QTest::newRow("en") << "en";
    QTest::newRow("zh") << "zh";
  }
  void screens() {
    QFETCH(QString, lang);
    Screen s(lang);
    // Three name cases for the layout: long with mixed scripts, short, and empty.
    s.f.teams = Json::array({{{"id", "A"}, {"name", "Quarn Crew · a space with a rather long name 的空间"}},
                             {{"id", "B"}, {"name", "Band"}},
                             {{"id", "C"}, {"name", ""}}});
    Json feed = Json::array();
    for (int i = 0; i < 12; ++i) {
      Json r = HomeFixture::record(
          ("a" + std::to_string(i)).c_str(), ("u" + std::to_string(i)).c_str(),
          "Finished the page flip; the comment face now turns in 500 ms.\nNext: the strip.");
      // Alternates records without comments (even i) and with one comment (odd i).
      r["comment_count"] = i % 2;
      feed.push_back(r);
    }
    s.f.feeds["A"] = feed;
    s.f.signIn();
    await(userInfoProvider(*s.f.scope).fetch());
    await(todayProvider(*s.f.scope).fetch());
    QVERIFY(s.load());

    s.shot(QStringLiteral("personal"), lang);

    // The list has to be fetched before "A" can be selected, and the selection made before value()
    // is read from the optional.
    await(virtualProvider(*s.f.scope).fetch());
    virtualProvider(*s.f.scope).select(QStringLiteral("A"));
    await(watchProvider(*s.f.scope)
              .changeTeam(virtualProvider(*s.f.scope).state().currentVirtualObject.value()));
    // The test never calls load() on the feed; entering the space with the page shown has to bring
    // in the 12 records.
    QTRY_COMPARE(spaceFeedProvider(*s.f.scope).state().items.size(), 12);
    watchProvider(*s.f.scope).selectUser(QStringLiteral("u1"));
    selectedGroupProvider(*s.f.scope).set(QStringLiteral("g1"));
    QTRY_VERIFY(!spaceFeedProvider(*s.f.scope).state().loading);

    s.shot(QStringLiteral("space"), lang);

    s.model->_startCompose();
    publishProvider(*s.f.scope).setContent(QStringLiteral("Shipped the home screen."));
    s.shot(QStringLiteral("composing"), lang);
    // A post under way: the button shows its progress text with the spinner.
    s.f.fake.on("POST", kApi + "/content", [](const FakeRequest&) {
      // The answer is held under "create" until it is released, which keeps the post under way for
      // as long as the shot takes.
      return FakeResponse::held("create", FakeResponse::ok(Json{{"id", "n"}}));
    });
    // The request goes out only after the preview's confirm button is clicked. The signal is
    // invoked directly, so the button's position on the sheet does not matter.
    s.model->_publish();
    QQuickItem* confirm = nullptr;
    QTRY_VERIFY((confirm = s.view.contentItem()->findChild<QQuickItem*>(QStringLiteral("confirmPost"))));
    QTest::qWait(300);
    QMetaObject::invokeMethod(confirm, "clicked");
    QTRY_COMPARE(s.f.fake.heldCount("create"), 1);
    s.shot(QStringLiteral("posting"), lang);
    s.f.fake.on("POST", kApi + "/content",
                [](const FakeRequest&) { return FakeResponse::error(500, 500, "server_error"); });
    s.f.fake.release("create");
    // The post must have ended before composing is cancelled and started again for the preview.
    QTRY_VERIFY(!s.model->postBusy());
    s.model->_cancelCompose();
    s.model->_startCompose();

    QString longText;
    // The sentences are joined by spaces without line breaks, so the wrapping is left to the
    // sheet.
    for (int i = 0; i < 30; ++i)
      longText += QStringLiteral("Line %1 of a long draft that wraps across the sheet. ").arg(i);
    publishProvider(*s.f.scope).setContent(longText);
    publishProvider(*s.f.scope)
        .setAssetsList(FileType::PICTURE, {QStringLiteral("/tmp/a.jpg"), QStringLiteral("/tmp/b.jpg")});
    s.model->_publish();
    s.shot(QStringLiteral("preview"), lang);
    // Closing the sheet any other way than "Confirm and post" answers false.
    QQuickItem* title = s.view.contentItem()->findChild<QQuickItem*>(QStringLiteral("previewTitle"));
    // The `sheet` property sits two parents above the title, so each link is checked before the
    // next line follows it.
    QVERIFY(title && title->parentItem() && title->parentItem()->parentItem());
    QObject* sheet = title->parentItem()->parentItem()->property("sheet").value<QObject*>();
    QVERIFY(sheet);
    // A QML function's untyped parameter is a QVariant to the meta-object system, hence the Q_ARG
    // type; the empty one closes the sheet without an answer.
    QMetaObject::invokeMethod(sheet, "done", Q_ARG(QVariant, QVariant()));
    QTRY_VERIFY(!s.model->postBusy());
    s.model->_cancelCompose();

    // Text and pictures are both emptied, so that publishing brings up the toast instead of the
    // preview.
    publishProvider(*s.f.scope).setContent(QString());
    publishProvider(*s.f.scope).setAssetsList(FileType::PICTURE, {}, true);
    s.model->_startCompose();
    s.model->_publish();
    s.shot(QStringLiteral("toast"), lang);
    s.model->_cancelCompose();

    s.model->_openSpaceSwitcher();
    s.shot(QStringLiteral("switcher"), lang);
    SpaceSwitchModel* rows = s.view.contentItem()->findChild<SpaceSwitchModel*>();
    QVERIFY(rows);
    rows->choose(1);  // the space again; the sheet closes
    QTest::qWait(250);

    auto* flip = s.root->property("flip").value<QQuickItem*>();
    auto* state = flip->property("flipState").value<PageFlipBuilderState*>();
    // Setting the value directly holds the flip mid-turn for the shot. These fractions are exact
    // in binary, so int(v * 100) gives 25, 50 and 75; a value such as 0.29 would be cut to 28.
    for (double v : {0.25, 0.5, 0.75}) {
      state->setValue(v);
      s.shot(QStringLiteral("flip_%1").arg(int(v * 100)), lang);
    }
    state->setValue(0);
  }

  // The strip's texts while the feed loads and when nobody has recorded.
  void stripTexts_data() { screens_data(); }
  void stripTexts() {
    QFETCH(QString, lang);
    Screen s(lang);
    s.f.feeds["A"] = Json::array();
    s.f.signIn();
    s.f.fake.on("GET", kApi + "/content/team", [](const FakeRequest&) {
      // Holding the empty list separates the two states: loading until the release, then a feed
      // known to be empty.
      return FakeResponse::held("feed", FakeResponse::ok(Json::array()));
    });
    QVERIFY(s.load());
    await(virtualProvider(*s.f.scope).fetch());
    // Not awaited: the next line waits for the feed request itself to reach the service.
    watchProvider(*s.f.scope).changeTeam(virtualProvider(*s.f.scope).state().virtualObjectList[0]);
    QTRY_COMPARE(s.f.fake.heldCount("feed"), 1);
    s.shot(QStringLiteral("strip_loading"), lang);
    s.f.fake.releaseAll("feed");
    QTRY_VERIFY(!spaceFeedProvider(*s.f.scope).state().loading);
    s.shot(QStringLiteral("strip_empty"), lang);
  }
};

// The Q_OBJECT class is defined in this .cpp, so moc's output has to be included after it.
QTEST_MAIN(TestHomeRender)
#include "tst_home_render.moc"
