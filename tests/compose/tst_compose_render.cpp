// The toolbar, the status bar and the compose sheets in the main page at 508 × 438 over the
// loopback fake service, in English and Chinese: each must load and lay out without QML errors,
// and a tap must reach its sheet; with QUARN_RENDER_DIR set, each state is saved as PNG.
#include "../home/home_fixture.h"
#include "../home/home_view.h"
#include "app/resource_image_provider.h"
#include "features/editor/presentation/edit_page_model.h"
#include "features/editor/presentation/editor_controller.h"
#include "features/editor/presentation/publish_controller.h"
#include "features/team/virtual_controller.h"
#include "features/team/watch_controller.h"
#include "features/user/user_info_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_bridge.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QtTest>

using namespace quarn;
using namespace quarn::test;

namespace {
// The alias makes the EditPage reachable from C++ as the root's "page" property, which load()
// needs to get at the model. ToastHost is declared after the page so that it is stacked above it.
// The size repeats the one load() gives the window; change both together.
const char* kPage = R"(
import QtQuick
import Quarn
Item {
  width: 508; height: 438
  property alias page: page
  EditPage { id: page; anchors.fill: parent; flipGiven: false }
  ToastHost { anchors.fill: parent }
})";

// The fixture is declared before the view, so on destruction the view and its QML engine go first,
// while the scope they are attached to still exists. The root and model pointers stay null until
// load() has run.
struct Screen {
  HomeFixture f;
  QQuickView view;
  QQuickItem* root = nullptr;
  EditPageModel* model = nullptr;
  QString lang;
  // The handler set in the constructor reads this text at request time, so assigning a new value
  // before enter() changes what the next team detail request returns.
  QString detail =
      R"({"id":"A","visibility":1,"topic_enabled":true,"goal_enabled":true,"ai_footprint_enabled":true})";

  // The order matters: the home folder goes into the environment before the scope is built, so
  // nothing the scope reads while starting can see another one. The language is set before load()
  // creates any QML, which lets the first layout already use the right texts.
  Screen(const QString& language, const QString& home) : lang(language) {
    f.tp.env[QStringLiteral("USERPROFILE")] = home;  // where the AI session folder is looked for
    f.scope = std::make_unique<RootScope>(f.tp.platform());
    setGlobalL10n(lookupAppLocalizations(lang));
    L10nBridge::instance()->refresh();
    // The handler captures this object, so a Screen has to stay where it was built for as long as
    // requests can arrive.
    f.fake.on("GET", kApi + "/team/detail",
              [this](const FakeRequest&) { return FakeResponse::ok(Json::parse(detail.toStdString())); });
    // The scope, the import path and the image providers belong to the engine and must be in place
    // before load() compiles the page. Without the resource import path the Quarn module would not
    // be looked up in the resources.
    f.scope->attach(view.engine());
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    installImageProviders(*view.engine(), *f.scope);
  }
  // Signs in and waits for the user's data before the page exists, then builds the page, shows it
  // and picks up its model. It returns false when the QML fails to build, the page has no
  // EditPageModel or the window is never exposed, so callers wrap it in QVERIFY.
  bool load() {
    f.signIn();
    await(userInfoProvider(*f.scope).fetch());
    QQmlComponent c(view.engine());
    // The source is a string, so the URL serves as its base address and as the file name in error
    // messages.
    c.setData(kPage, QUrl(QStringLiteral("qrc:/tst_compose_render.qml")));
    if (!c.isReady()) qWarning().noquote() << c.errorString();
    root = qobject_cast<QQuickItem*>(c.create());
    if (!root) return false;
    // The item was created by hand to keep a pointer to it, so the view gets no source URL and no
    // component, just the finished root.
    view.setContent(QUrl(), nullptr, root);
    view.resize(508, 438);
    view.show();
    auto* page = root->property("page").value<QQuickItem*>();
    model = page ? page->property("model").value<EditPageModel*>() : nullptr;
    return model != nullptr && QTest::qWaitForWindowExposed(&view);
  }
  // The teams must be fetched before one is selected, and the selection must stand before the
  // watch controller is given the current object. Set the detail text first if the new space
  // should differ from the default.
  void enter(const QString& id) {
    await(virtualProvider(*f.scope).fetch());
    virtualProvider(*f.scope).select(id);
    await(watchProvider(*f.scope).changeTeam(virtualProvider(*f.scope).state().currentVirtualObject.value()));
    HomeFixture::settle(100);
  }
  QQuickItem* find(const QString& name) { return findItem(view.contentItem(), name); }
  // An item under a hidden parent counts as not shown, because visibility in Qt Quick is
  // inherited. An item that does not exist gives false too, so a negated check accepts both a
  // hidden and a destroyed sheet.
  bool shown(const QString& name) {
    QQuickItem* item = find(name);
    return item && item->isVisible();
  }
  // The window's visible texts, popups included.
  QStringList texts() { return visibleTexts(view.contentItem()); }
  QString tr(const char* en, const char* zh) const {
    return QString::fromUtf8(lang == QLatin1String("zh") ? zh : en);
  }
  // Emits the item's clicked signal directly, with no mouse event, so position, overlap and the
  // enabled state play no part. True means that a visible item was found; what the click did has
  // to be checked by the caller. On a missing or hidden item nothing happens, so the call can be
  // repeated until it succeeds.
  bool tap(const QString& name) {
    QQuickItem* item = find(name);
    if (!item || !item->isVisible()) return false;
    QMetaObject::invokeMethod(item, "clicked");
    return true;
  }
  // The pause gives the closing animation time to end. A test that depends on the sheet being gone
  // still has to wait for that itself.
  void closeSheets() {
    QTest::keyClick(&view, Qt::Key_Escape);
    QTest::qWait(250);
  }
  // Lets animations settle, then grabs the window even when no folder is set, so a failed grab
  // fails the test in ordinary runs too. QVERIFY returns from this helper alone, and the calling
  // test carries on. With "emoji_sheet" in English the file is compose_emoji_sheet_en.png.
  void shot(const QString& name) {
    QTest::qWait(350);
    const QImage image = view.grabWindow();
    QVERIFY(!image.isNull());
    const QString dir = qEnvironmentVariable("QUARN_RENDER_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    image.save(dir + QStringLiteral("/compose_%1_%2.png").arg(name, lang));
  }
};
}  // namespace

// The test methods share no Screen: each builds its own with a temporary home, so fake answers,
// draft and window start fresh for each data row.
class TestComposeRender : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void screens_data() {
    QTest::addColumn<QString>("lang");
    QTest::newRow("en") << "en";
    QTest::newRow("zh") << "zh";
  }
  // One long walk through the states, where later steps build on earlier ones: the goal set
  // through the sheet gives the pill that is tapped next, and the personal checks come before the
  // first enter().
  void screens() {
    QFETCH(QString, lang);
    QTemporaryDir home;
    // The empty folder is enough for the "Pocket" group expected below. It is made before the
    // Screen so that it is there when the scope starts.
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral(".claude/projects")));
    Screen s(lang, home.path());
    s.f.fake.on("GET", kApi + "/content/memos", [](const FakeRequest&) {
      Json list = Json::array();
      const char* texts[] = {
          ("Sketched the palette: three groups, and a very long line that must end in an ellipsis "
           "rather than run past the edge of the sheet"),
          "调色板的第二版：分组标题更轻一些", "Visibility saves now queue per record"};
      // The records p0, p1 and p2 are dated now, one day ago and two days ago, so they stay recent
      // whatever day the test runs.
      for (int i = 0; i < 3; ++i) {
        Json r = HomeFixture::record(("p" + std::to_string(i)).c_str(), "me", texts[i]);
        r["created_time"] = QDateTime::currentDateTimeUtc().addDays(-i).toString(Qt::ISODate).toStdString();
        list.push_back(r);
      }
      return FakeResponse::ok(list);
    });
    QVERIFY(s.load());

    // Personal compose: toolbar without the matter tool, status bar once focused.
    s.model->_startCompose();
    editorControllerProvider(*s.f.scope).setEditable(true);
    // Waiting for one tool first gives the absence check for the matter tool its meaning: before
    // the toolbar exists that check would pass for nothing.
    QTRY_VERIFY(s.shown(QStringLiteral("toolCards")));
    QVERIFY(s.shown(QStringLiteral("toolEmoji")));
    QVERIFY(!s.shown(QStringLiteral("toolMatter")));
    s.shot(QStringLiteral("toolbar_personal"));

    // The personal palette, with a local session folder: every group, "Pocket" included.
    QVERIFY(s.tap(QStringLiteral("toolCards")));
    QTRY_VERIFY(s.find(QStringLiteral("noCard")));
    QTest::qWait(300);
    QStringList texts = s.texts();
    // Membership compares whole strings, so a title that is cut, or joined with other text, does
    // not count as found.
    for (const QString& title : {s.tr("Attach a card", "带一张卡"), s.tr("No card", "不带卡"),
                                 s.tr("Log it", "记一笔"), s.tr("Content", "内容"), s.tr("Pocket", "随附")})
      QVERIFY2(texts.contains(title), qPrintable(title + QStringLiteral(" in ") + texts.join(u'|')));
    s.shot(QStringLiteral("palette_pocket"));
    s.closeSheets();
    QTRY_VERIFY(!s.shown(QStringLiteral("noCard")));

    QVERIFY(s.tap(QStringLiteral("visibilityButton")));
    QTRY_VERIFY(s.find(QStringLiteral("visibility2")));
    // Checked after another choice has appeared, so the sheet is known to be filled when this one
    // is found missing.
    QVERIFY(!s.find(QStringLiteral("visibility1")));
    s.shot(QStringLiteral("visibility_two"));
    s.closeSheets();

    QVERIFY(s.tap(QStringLiteral("toolGoal")));
    QTRY_VERIFY(s.find(QStringLiteral("okrDone")));
    s.shot(QStringLiteral("goal_fresh"));
    QVERIFY(s.tap(QStringLiteral("okrChip1")));
    s.shot(QStringLiteral("goal_chip"));
    QVERIFY(s.tap(QStringLiteral("okrDone")));
    QTRY_VERIFY(publishProvider(*s.f.scope).isGoal());
    QTest::qWait(300);
    publishProvider(*s.f.scope).setContent(QStringLiteral("Goal set; the pill shows its local dates."));
    QTRY_VERIFY(s.shown(QStringLiteral("goalPill")));
    s.shot(QStringLiteral("status_goal"));

    QVERIFY(s.tap(QStringLiteral("goalPill")));
    // The shot is meant for the filled list, and no single item is named to wait for, so a fixed
    // pause is used.
    QTest::qWait(400);
    s.shot(QStringLiteral("goal_period_listed"));
    s.closeSheets();

    // The composing view registered its text field, so the emoji tool opens the grid.
    QVERIFY(s.tap(QStringLiteral("toolEmoji")));
    QTRY_VERIFY(s.find(QStringLiteral("emojiGrid")));
    QTest::qWait(300);
    s.shot(QStringLiteral("emoji_sheet"));
    s.closeSheets();

    // A space with all tools; a card attached and a video make tools active and disabled.
    s.enter(QStringLiteral("A"));
    s.model->_startCompose();
    editorControllerProvider(*s.f.scope).setEditable(true);
    // Card and video are set after composing starts, since a new draft would drop them. The path
    // names a file that is never created; the toolbar state needs just the asset.
    publishProvider(*s.f.scope).setBlockType(11);
    publishProvider(*s.f.scope).setAssets(3, {home.filePath(QStringLiteral("clip.mp4"))});
    QTRY_VERIFY(s.find(QStringLiteral("toolMatter")) && s.find(QStringLiteral("toolMatter"))->isVisible());
    s.shot(QStringLiteral("toolbar_space"));

    QVERIFY(s.tap(QStringLiteral("visibilityButton")));
    QTRY_VERIFY(s.find(QStringLiteral("visibility0")));
    s.shot(QStringLiteral("visibility_three"));
    s.closeSheets();

    // Replaced before enter(), because that is when the detail is requested again.
    s.detail = R"({"id":"B","ai_footprint_enabled":false})";
    s.enter(QStringLiteral("B"));
    s.model->_startCompose();
    QVERIFY(s.tap(QStringLiteral("toolCards")));
    QTRY_VERIFY(s.find(QStringLiteral("noCard")));
    QTest::qWait(300);
    // A space without AI footprints: no "Pocket", the other groups stay.
    texts = s.texts();
    QVERIFY2(texts.contains(s.tr("Log it", "记一笔")), qPrintable(texts.join(u'|')));
    QVERIFY(texts.contains(s.tr("Content", "内容")));
    QVERIFY2(!texts.contains(s.tr("Pocket", "随附")), qPrintable(texts.join(u'|')));
    s.shot(QStringLiteral("palette_plain"));
    s.closeSheets();
  }

  // The goal period sheet while the records load, with none in the goal's days, and failed.
  void goalPeriodSheetStates_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("shown");  // the object that must be visible in the sheet
    // Gives six rows, three states in two languages, tagged for example "loading en".
    for (const char* lang : {"en", "zh"}) {
      QTest::addRow("loading %s", lang) << lang << "loading"
                                        << "timelineSpinner";
      QTest::addRow("empty %s", lang) << lang << "empty"
                                      << "timelineMessage";
      QTest::addRow("failed %s", lang) << lang << "failed"
                                       << "timelineMessage";
    }
  }
  void goalPeriodSheetStates() {
    QFETCH(QString, lang);
    QFETCH(QString, state);
    QFETCH(QString, shown);
    QTemporaryDir home;
    Screen s(lang, home.path());
    // The state is captured by value and picks the answer for the whole row. Leaving the request
    // unanswered keeps the spinner up, so the test does not race against a quick reply.
    s.f.fake.on("GET", kApi + "/content/memos", [state](const FakeRequest&) {
      if (state == QLatin1String("loading")) return FakeResponse::silence();
      if (state == QLatin1String("failed"))
        return FakeResponse::error(500, 500, QStringLiteral("server_error"));
      // Only a record from long before the goal: nothing falls in its days.
      Json old = HomeFixture::record("p-old", "me", "Before the goal");
      old["created_time"] = "2020-01-01T08:00:00Z";
      return FakeResponse::ok(Json::array({old}));
    });
    QVERIFY(s.load());
    s.model->_startCompose();
    editorControllerProvider(*s.f.scope).setEditable(true);
    QVERIFY(s.tap(QStringLiteral("toolGoal")));
    QTRY_VERIFY(s.find(QStringLiteral("okrDone")));
    QVERIFY(s.tap(QStringLiteral("okrDone")));
    QTRY_VERIFY(publishProvider(*s.f.scope).isGoal());
    QTest::qWait(300);
    // Retries until the pill is visible; failed attempts click nothing, so the sheet is opened
    // once.
    QTRY_VERIFY(s.tap(QStringLiteral("goalPill")));
    QQuickItem* item = nullptr;
    // The lookup is repeated on each try, because the item may be created late. The pointer from
    // the last try is used for the text checks below.
    QTRY_VERIFY((item = s.find(shown)) && item->isVisible());
    if (state == QLatin1String("empty"))
      QCOMPARE(item->property("text").toString(),
               lang == QLatin1String("zh") ? QStringLiteral("还没有记录") : QStringLiteral("No records yet"));
    if (state == QLatin1String("failed")) QVERIFY(!item->property("text").toString().isEmpty());
    s.shot(QStringLiteral("goal_period_") + state);
    s.closeSheets();
  }

  // Emoji picks through the real sheet: each lands at the caret, whole, and the draft's body
  // equals the field's text after every pick (a pick between two characters included).
  void emojiPicksKeepDraftAndField() {
    QTemporaryDir home;
    Screen s(QStringLiteral("en"), home.path());
    QVERIFY(s.load());
    s.model->_startCompose();
    editorControllerProvider(*s.f.scope).setEditable(true);
    QQuickItem* field = nullptr;
    QTRY_VERIFY((field = s.find(QStringLiteral("composeField"))) && field->isVisible());
    // The emoji sheet writes through the editor controller, so the test waits until that
    // controller holds this very field before it types.
    QTRY_VERIFY(editorControllerProvider(*s.f.scope).textEditController() == field);
    field->forceActiveFocus();
    QTest::keyClick(&s.view, Qt::Key_A);
    QTest::keyClick(&s.view, Qt::Key_B);
    QTRY_COMPARE(publishProvider(*s.f.scope).state().contentSetting.content, QStringLiteral("ab"));
    // Puts the caret between "a" and "b", so an emoji appended at the end would be noticed.
    field->setProperty("cursorPosition", 1);

    QVERIFY(s.tap(QStringLiteral("toolEmoji")));
    QQuickItem* cell = nullptr;
    // A cell can exist before it has been laid out; with no width its computed centre would not be
    // a place to click.
    QTRY_VERIFY((cell = s.find(QStringLiteral("emoji0"))) && cell->width() > 0);
    const QString emoji = cell->property("modelData").toString();
    QVERIFY(!emoji.isEmpty());
    QTest::qWait(300);  // the sheet's opening slide
    for (int pick = 1; pick <= 2; ++pick) {
      // A real mouse click at the cell's centre, unlike tap(), so the sheet must be open and the
      // cell uncovered. The position is worked out again for each pick in case the grid moved.
      const QPointF at = cell->mapToScene(QPointF(cell->width() / 2, cell->height() / 2));
      QTest::mouseClick(&s.view, Qt::LeftButton, {}, at.toPoint());
      // The caret is counted in UTF-16 units, not in visible characters. An emoji of two units
      // gives caret 3 after the first pick and 5 after the second, always just before the "b".
      const QString expected = u'a' + emoji.repeated(pick) + u'b';
      QTRY_COMPARE(field->property("text").toString(), expected);
      // Compared without waiting: once the field shows the new text, the draft must already hold
      // it.
      QCOMPARE(publishProvider(*s.f.scope).state().contentSetting.content, expected);
      QCOMPARE(field->property("cursorPosition").toInt(), 1 + pick * emoji.size());
    }
    s.closeSheets();
  }
};

QTEST_MAIN(TestComposeRender)
#include "tst_compose_render.moc"
