// The window shell over the fake window and tray: set-up, display rule, tray menu, maximise
// guard, visibility flag, close rule and parking, timed by the manual clock.
#include "await_task.h"
#include "core/auth/auth_storage.h"
#include "core/state/root_scope.h"
#include "core/window/maximize_guard.h"
#include "core/window/tray_menu_state.h"
#include "core/window/window_parked.h"
#include "core/window/window_shell.h"
#include "core/window/window_shrink.h"
#include "core/window/window_util.h"
#include "core/window/window_visible_controller.h"
#include "fake_service.h"
#include "features/auth/auth_controller.h"
#include "features/preferences/preferences_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_bridge.h"
#include "test_platform.h"

#include <QtTest>

using namespace quarn;
using namespace std::chrono_literals;
using test::FakeRequest;
using test::FakeResponse;
using test::Json;

namespace {

// Builds the real scope on a fake platform and a local fake service, then drives the shell through
// the signals and clicks a user would cause and reads the result back from the fake window, tray
// and request log. Each test makes its own Fixture, so the one state shared between tests is the
// global language. Two clocks are in play: network answers run in real time and need the QTRY
// macros, while parking delays and slides move only when a test advances the manual clock. Plain
// compares straight after a signal therefore also require the shell to react before the signal
// returns.
const QString kPrefs = QStringLiteral("/api/v1/user/preferences");
const QString kSignOut = QStringLiteral("/api/v1/auth/sign-out");

// Member order matters: the scope is declared after the fakes it works on, so it is destroyed
// before them. The exit handler captures this, so a fixture must stay where it was built.
struct Fixture {
  test::TestPlatform tp;
  test::FakeService fake;
  std::unique_ptr<RootScope> scope;
  int exits = 0;

  explicit Fixture(bool signedIn = true, Json stored = Json::object()) {
    if (!fake.start()) qFatal("fake service did not start");
    // The service address, the tokens and the routes are all in place before the scope is built,
    // so nothing the scope starts can miss them.
    tp.env[QStringLiteral("QUARN_SERVICE_URL")] = fake.endpoint();
    if (signedIn) {
      tp.secureStore->values[AuthStorage::accessKey()] = QStringLiteral("access-1");
      tp.secureStore->values[AuthStorage::refreshKey()] = QStringLiteral("refresh-1");
    }
    // The stored preferences are captured by value and the PUT route below does not change them,
    // so a later fetch gets the starting values again, whatever a test has saved in between.
    fake.on(QStringLiteral("GET"), kPrefs, [stored](const FakeRequest&) { return FakeResponse::ok(stored); });
    fake.on(QStringLiteral("PUT"), kPrefs, [](const FakeRequest&) { return FakeResponse::ok(nullptr); });
    // The sign-out answer is held until a test releases "signout", which lets a test act while the
    // request is still in flight.
    fake.on(QStringLiteral("POST"), kSignOut, [](const FakeRequest&) {
      return FakeResponse::held(QStringLiteral("signout"), FakeResponse::ok(nullptr));
    });
    scope = std::make_unique<RootScope>(tp.platform());
    // Exit is only counted, so the test process goes on and the window can still be checked
    // afterwards.
    tray().setExitHandler([this] { ++exits; });
  }
  test::FakeWindow& window() { return *tp.window; }
  test::FakeTray& trayIcon() { return *tp.tray; }
  TrayMenuState& tray() { return trayMenuProvider(*scope); }
  PreferencesController& prefs() { return preferencesProvider(*scope); }
  AuthController& auth() { return authControllerProvider(*scope); }
  // The window set up as at start, the shell started and the first fetch settled.
  void startShell() {
    // The height comes before the width here. The window gets its size and place before the tray
    // and the parking logic start.
    windowUtilProvider(*scope).initial(WindowUtil::kHeight, WindowUtil::kWidth);
    // The returned references are dropped: this call, the next one and windowShrinkProvider below
    // are made for their effect, so that these parts are at work before the tests send window
    // signals.
    maximizeGuardProvider(*scope);
    windowVisibleProvider(*scope);
    tray().start();
    windowShrinkProvider(*scope);
    // A failed QTRY_VERIFY returns from this helper only, and the calling test carries on. Tests
    // that depend on a stored preference wait for that value themselves.
    QTRY_VERIFY(auth().userLoginStatus() != UserLoginStatus::initial);
    QTest::qWait(30);
  }
  QList<Json> putBodies() const {
    QList<Json> bodies;
    // Fetches and saves share one path, so the method tells them apart.
    for (const FakeRequest& r : fake.requestsTo(kPrefs))
      if (r.method == QLatin1String("PUT")) bodies << r.json();
    return bodies;
  }
};

// Changes process-wide state that outlives the fixture. A menu already built also needs
// L10nBridge's refresh() to take up the new language.
void useLanguage(const char* code) {
  setGlobalL10n(lookupAppLocalizations(QString::fromLatin1(code)));
}

}  // namespace

// Each private slot is a test, and a slot ending in _data supplies the rows for the test of the
// same name.
class TestWindowShell : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // Qt Test calls this before each test function and before each data row, so a row that switched
  // to Chinese cannot affect the next one.
  void init() { useLanguage("en"); }

  void initialCentresAFixedWindowAndShowsIt() {
    Fixture f;
    // The arguments are height, then width, giving a window 508 wide and 438 high. Centred in 1920
    // by 1040, its left is (1920 - 508) / 2 = 706 and its top is (1040 - 438) / 2 = 301.
    windowUtilProvider(*f.scope).initial(438, 508);
    // Centred in the visible area (the task bar takes the bottom 40 px).
    QCOMPARE(f.window().calls, (QStringList{"options 508x438 at 706,301", "show"}));
    QCOMPARE(f.window().rect, QRect(706, 301, 508, 438));
    QVERIFY(!f.window().onTop);
    QVERIFY(f.window().visible);
  }

  void displayAt_data() {
    QTest::addColumn<QList<DisplayArea>>("displays");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<int>("found");  // index, -1 for none
    // The second display has no visible area, so its full geometry has to serve instead. It lies
    // directly above the first, and the two share the edge at y = 0.
    const QList<DisplayArea> two{{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)},
                                 {QRect(0, -1080, 1920, 1080), std::nullopt}};
    // The centre is the position plus (254, 219).
    QTest::newRow("main display") << two << QPoint(100, 0) << 0;
    QTest::newRow("the display above") << two << QPoint(100, -1000) << 1;
    // The centre is at y = -219 + 219 = 0, which belongs to the lower display: the top edge counts
    // as inside, and the display above ends just before it.
    QTest::newRow("centre on the top edge: inside") << two << QPoint(100, -219) << 0;
    // The centre is at x = 1666 + 254 = 1920, one past the last column, 1919. Right and bottom
    // edges count as outside, so neighbouring displays cannot both claim a point.
    QTest::newRow("centre on the right edge: outside") << two << QPoint(1920 - 254, 0) << -1;
    // The centre is at y = 821 + 219 = 1040, inside the geometry but just past the visible area,
    // which decides when it is known.
    QTest::newRow("centre in the task bar: outside the visible area") << two << QPoint(100, 1040 - 219) << -1;
    QTest::newRow("no display") << QList<DisplayArea>{} << QPoint(0, 0) << -1;
  }
  void displayAt() {
    QFETCH(QList<DisplayArea>, displays);
    QFETCH(QPoint, position);
    QFETCH(int, found);
    Fixture f;
    f.window().screens = displays;
    const std::optional<DisplayArea> d = windowUtilProvider(*f.scope).displayAt(position, QSize(508, 438));
    QCOMPARE(d.has_value(), found >= 0);
    // The geometries differ between the two displays, so comparing them is enough to tell which
    // one was found.
    if (d) QCOMPARE(d->geometry, displays[found].geometry);
  }

  void trayMenu_data() {
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("toolTip");
    QTest::newRow("defaults, English")
        << QByteArray("en") << QByteArray("{}")
        << QStringList{"[ ] Always on top", "[x] Animation mode", "[x] Hide", "-", "Switch account", "Exit"}
        << "Quarn";
    QTest::newRow("stored flags, English")
        << QByteArray("en")
        << QByteArray("{\"is_always_on_top\":true,\"is_switch_effect\":false,\"is_close_in_hide\":false}")
        << QStringList{"[x] Always on top", "[ ] Animation mode", "[ ] Hide", "-", "Switch account", "Exit"}
        << "Quarn";
    QTest::newRow("defaults, Chinese")
        << QByteArray("zh") << QByteArray("{}")
        << QStringList{"[ ] 置顶", "[x] 动画模式", "[x] 隐藏", "-", "切换账号", "退出程序"}
        << QString::fromUtf8("澜栖舍");
  }
  void trayMenu() {
    QFETCH(QByteArray, language);
    QFETCH(QByteArray, stored);
    useLanguage(language.constData());
    // The language is set before the fixture is built, so the first menu is already in that
    // language.
    Fixture f(true, Json::parse(stored.toStdString()));
    f.startShell();
    QFETCH(QStringList, rows);
    // The menu may first show the defaults and change when the stored flags arrive, so this
    // compare retries until the rows match.
    QTRY_COMPARE(f.trayIcon().rows(), rows);
    QTEST(f.trayIcon().toolTip, "toolTip");
    QVERIFY(f.trayIcon().shown);
    QVERIFY(f.trayIcon().iconFile.endsWith(QLatin1String("assets/tray/tray_icon.ico")));
    // A stored "on top" puts the window on top when the menu is built.
    QCOMPARE(f.window().onTop, f.trayIcon().rows().first().startsWith(QLatin1String("[x]")));
  }

  void theMenuFollowsALanguageChange() {
    Fixture f;
    f.startShell();
    QCOMPARE(f.trayIcon().rows().last(), QStringLiteral("Exit"));
    useLanguage("zh");
    // Setting the language does not by itself tell the tray; the refresh does. The compares below
    // do not retry, so the menu and tool tip must be rebuilt before refresh() returns.
    L10nBridge::instance()->refresh();
    QCOMPARE(f.trayIcon().rows(),
             (QStringList{"[ ] 置顶", "[x] 动画模式", "[x] 隐藏", "-", "切换账号", "退出程序"}));
    QCOMPARE(f.trayIcon().toolTip, QString::fromUtf8("澜栖舍"));
    useLanguage("en");
    L10nBridge::instance()->refresh();
  }

  // "Switch account" away from a user who kept the window on top takes it off the top; the
  // next user's own choice puts it back.
  void theWindowFollowsTheSignedInUsersOnTop() {
    Fixture f(true, Json{{"is_always_on_top", true}});
    f.startShell();
    QTRY_VERIFY(f.window().onTop);
    QVERIFY(f.trayIcon().click(QStringLiteral("Switch account")));
    // Waiting until the request is held proves that it reached the service; releasing earlier
    // could find nothing to release.
    QTRY_COMPARE(f.fake.heldCount(QStringLiteral("signout")), 1);
    f.fake.releaseAll(QStringLiteral("signout"));
    QTRY_COMPARE(f.auth().userLoginStatus(), UserLoginStatus::inputPhone);
    // No retry here: by the time the status reads inputPhone, the window must already be off the
    // top and the menu mark cleared.
    QVERIFY(!f.window().onTop);
    QCOMPARE(f.trayIcon().rows().first(), QStringLiteral("[ ] Always on top"));
    // Stands in for a new sign-in by storing a second pair of tokens, which loadToken() then picks
    // up. The service still answers with is_always_on_top true, and that puts the window back on
    // top.
    f.tp.secureStore->values[AuthStorage::accessKey()] = QStringLiteral("access-2");
    f.tp.secureStore->values[AuthStorage::refreshKey()] = QStringLiteral("refresh-2");
    test::await(f.auth().loadToken());
    QTRY_VERIFY(f.window().onTop);
  }

  void clicks_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<QList<Json>>("puts");
    QTest::addColumn<bool>("onTop");
    QTest::addColumn<int>("exits");
    // Each check item saves only its own key, with the opposite of its default: this one starts
    // off and sends true, while the next two start on and send false.
    QTest::newRow("always on top") << "Always on top" << QList<Json>{Json{{"is_always_on_top", true}}} << true
                                   << 0;
    QTest::newRow("animation mode") << "Animation mode" << QList<Json>{Json{{"is_switch_effect", false}}}
                                    << false << 0;
    QTest::newRow("hide") << "Hide" << QList<Json>{Json{{"is_close_in_hide", false}}} << false << 0;
    QTest::newRow("exit") << "Exit" << QList<Json>{} << false << 1;
  }
  void clicks() {
    QFETCH(QString, row);
    Fixture f;
    f.startShell();
    // Start-up may build the menu more than once, so the test counts from here.
    const int builds = f.trayIcon().menuBuilds;
    QVERIFY(f.trayIcon().click(row));
    QFETCH(QList<Json>, puts);
    // For "Exit" the expected list is empty and matches at once; for the others this waits for the
    // PUT to arrive.
    QTRY_COMPARE(f.putBodies(), puts);
    QTEST(f.window().onTop, "onTop");
    QTEST(f.exits, "exits");
    // A check item's new mark shows in the rebuilt menu.
    if (row != QLatin1String("Exit")) {
      QCOMPARE(f.trayIcon().menuBuilds, builds + 1);
      // "Animation mode" and "Hide" start checked and must lose their mark. "Always on top" goes
      // the other way and gains one, so it is exempt.
      QVERIFY(!f.trayIcon().rows().contains(QStringLiteral("[x] ") + row) ||
              row == QLatin1String("Always on top"));
    }
    // Unchecking takes the window off the top at once.
    if (row == QLatin1String("Always on top")) {
      QVERIFY(f.trayIcon().click(row));
      QVERIFY(!f.window().onTop);
    }
  }

  void switchAccountTwiceSignsOutOnce() {
    Fixture f;
    f.startShell();
    QCOMPARE(f.auth().userLoginStatus(), UserLoginStatus::main);
    QVERIFY(f.trayIcon().click(QStringLiteral("Switch account")));
    // The second click comes before the event loop has run again, so the first sign-out cannot
    // have finished and the repeat has to be dropped.
    QVERIFY(f.trayIcon().click(QStringLiteral("Switch account")));
    QTRY_COMPARE(f.fake.heldCount(QStringLiteral("signout")), 1);
    f.fake.releaseAll(QStringLiteral("signout"));
    QTRY_COMPARE(f.auth().userLoginStatus(), UserLoginStatus::inputPhone);
    // Signed out, the sign-in screen shows: nothing more to switch.
    QVERIFY(f.trayIcon().click(QStringLiteral("Switch account")));
    // A wrong extra request would need time to arrive; without this wait the count below could
    // pass too early.
    QTest::qWait(50);
    QCOMPARE(f.fake.countOf(QStringLiteral("POST"), kSignOut), 1);
  }

  void aPrimaryPressBringsTheWindowBack() {
    Fixture f;
    f.startShell();
    f.tray().close();
    QVERIFY(!f.window().visible);
    // The flag is true for a primary press, so another kind of press leaves the window hidden.
    Q_EMIT f.trayIcon().activated(false);
    QVERIFY(!f.window().visible);
    Q_EMIT f.trayIcon().activated(true);
    QVERIFY(f.window().visible && f.window().active);
  }

  void closeRequestFollowsHideOnClose() {
    Fixture f(true, Json{{"is_close_in_hide", false}});
    f.startShell();
    // The default is to hide on close, so a close request sent before the stored false arrives
    // would hide the window instead of exiting.
    QTRY_VERIFY(!f.prefs().isCloseInHide());
    Q_EMIT f.window().closeRequested();
    QCOMPARE(f.exits, 1);
    QVERIFY(f.window().visible);
    // The new choice counts for the very next close request, without waiting for the save to be
    // answered.
    f.prefs().changeCloseInHide(true);
    Q_EMIT f.window().closeRequested();
    QCOMPARE(f.exits, 1);
    QVERIFY(!f.window().visible);
  }

  void maximiseSnapsBack() {
    Fixture f;
    f.startShell();
    // Drops the set-up calls, so the list below shows that the guard made exactly one call, the
    // restore.
    f.window().calls.clear();
    f.window().maximize();
    QVERIFY(!f.window().maximizedState);
    QCOMPARE(f.window().calls, QStringList{"restore"});
    QCOMPARE(f.window().rect, QRect(706, 301, 508, 438));
  }

  void visibilityFollowsTheWindow() {
    Fixture f;
    WindowVisibleController& visible = windowVisibleProvider(*f.scope);
    QVERIFY(visible.state());  // true at start, whatever the focus
    // The window is made active first, so that losing the focus is a real change.
    f.window().setActive(true);
    f.window().setActive(false);
    QVERIFY(!visible.state());
    f.window().setActive(true);
    QVERIFY(visible.state());
    f.window().minimize();
    QVERIFY(!visible.state());
    f.window().show();
    QVERIFY(visible.state());
    f.window().hide();
    QVERIFY(!visible.state());
    f.window().show();
    QVERIFY(visible.state());
    // A stay-on-top change that re-creates the native window leaves the flag true.
    f.window().recreateOnTopChange = true;
    f.window().setAlwaysOnTop(true);
    QVERIFY(visible.state());
    f.window().setAlwaysOnTop(false);
    QVERIFY(visible.state());
  }

  void aDragMovesTheWindowWhereNoSystemMoveExists() {
    Fixture f;
    f.startShell();
    WindowShell& shell = windowShellProvider(*f.scope);
    // The window starts at (706, 301), so the cursor grabs it at an offset of (94, 19).
    f.window().cursor = QPoint(800, 320);
    shell.beginDrag();
    f.window().cursor = QPoint(850, 300);
    shell.dragUpdate();
    // The cursor moves once more with no dragUpdate() after it, so endDrag() must apply the last
    // position itself: 900 - 94 = 806 and 340 - 19 = 321.
    f.window().cursor = QPoint(900, 340);
    shell.endDrag();
    QCOMPARE(f.window().rect.topLeft(), QPoint(806, 321));
    // Where the system moves the window, the shell leaves it alone.
    f.window().systemMove = true;
    shell.beginDrag();
    // Had the shell still followed the cursor, the window would now be at (-94, -19).
    f.window().cursor = QPoint(0, 0);
    shell.dragUpdate();
    QCOMPARE(f.window().rect.topLeft(), QPoint(806, 321));
  }

  // Parking: the window sits at `top`; the mouse leaves (or the scenario says otherwise).
  void parking_data() {
    QTest::addColumn<int>("top");
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<int>("parkedTop");  // the window's top afterwards
    QTest::addColumn<bool>("parked");
    // Parked, the top is 413 px above the display's edge, so 438 - 413 = 25 px of the window stay
    // in sight as a strip. A gap of 4 px is the largest that still parks.
    QTest::newRow("4 px below the top parks") << 4 << "leave" << -413 << true;
    QTest::newRow("at the top parks") << 0 << "leave" << -413 << true;
    QTest::newRow("5 px below stays") << 5 << "leave" << 5 << false;
    QTest::newRow("button held while leaving") << 0 << "held" << 0 << false;
    QTest::newRow("re-entry within 450 ms") << 0 << "reenter" << 0 << false;
    QTest::newRow("cursor still over the window") << 0 << "cursorInside" << 0 << false;
    QTest::newRow("cursor unreadable") << 0 << "noCursor" << 0 << false;
    // A failed query is not the same as an empty list of displays: the edge is then taken as y =
    // 0, and a top of 2 is within 4 px of it.
    QTest::newRow("failing display query parks against 0") << 2 << "noDisplays" << -413 << true;
    // The distance is measured from the top of the display the window is on, so it parks at -1080
    // - 413 = -1493.
    QTest::newRow("display above at -1080") << -1080 << "upperDisplay" << -1080 - 413 << true;
  }
  void parking() {
    QFETCH(int, top);
    QFETCH(QString, scenario);
    Fixture f;
    f.startShell();
    if (scenario == QLatin1String("noDisplays")) f.window().screens.reset();
    if (scenario == QLatin1String("upperDisplay"))
      f.window().screens = QList<DisplayArea>{{QRect(0, 0, 1920, 1080), std::nullopt},
                                              {QRect(0, -1080, 1920, 1080), std::nullopt}};
    // Moved after startShell(), which centres the window at a top of 301, far too low to park.
    f.window().rect.moveTopLeft(QPoint(700, top));
    // The cursor is 600 px below the window's top and the window is 438 high, so it is outside
    // unless a scenario below changes that.
    f.window().cursor = QPoint(700 + 254, top + 600);
    if (scenario == QLatin1String("cursorInside")) f.window().cursor = QPoint(700 + 10, top + 10);
    if (scenario == QLatin1String("noCursor")) f.window().cursor.reset();
    WindowShrink& shrink = windowShrinkProvider(*f.scope);
    if (scenario == QLatin1String("held")) Q_EMIT f.window().pointerPressed();
    Q_EMIT f.window().pointerLeft();
    if (scenario == QLatin1String("held")) {
      // Released outside and moved: still nothing until the mouse enters and leaves again.
      Q_EMIT f.window().pointerReleased();
    }
    f.tp.clock->advance(400ms);
    // At 400 ms the delay has 50 ms left, so this entry has to cancel it; the next advance passes
    // 450 ms and would otherwise start the slide.
    if (scenario == QLatin1String("reenter")) Q_EMIT f.window().pointerEntered();
    f.tp.clock->advance(100ms);
    f.tp.clock->advance(WindowShrink::kSlide + 50ms);
    QTEST(f.window().rect.top(), "parkedTop");
    QTEST(windowParkedProvider(*f.scope).parked(), "parked");
    // The on-top preference is off in all rows, so the window is on top exactly when it is parked
    // and one column serves both checks.
    QTEST(f.window().onTop, "parked");
    QVERIFY(!shrink.state().animating);
  }

  void aParkedWindowSlidesBackWhenTheMouseReturns() {
    Fixture f;
    f.startShell();
    f.window().rect.moveTopLeft(QPoint(700, 0));
    f.window().cursor = QPoint(900, 700);
    Q_EMIT f.window().pointerLeft();
    f.tp.clock->advance(450ms);
    // An entry during the upward slide is ignored.
    f.tp.clock->advance(100ms);
    // Checks that the slide is really under way, so the entry below meets a moving window and not
    // one waiting or already parked.
    const int midway = f.window().rect.top();
    QVERIFY(midway < 0 && midway > -413);
    Q_EMIT f.window().pointerEntered();
    f.tp.clock->advance(150ms);
    QCOMPARE(f.window().rect.top(), -413);
    QVERIFY(windowParkedProvider(*f.scope).parked());
    QVERIFY(f.window().onTop);
    // Back over the strip: down again, and off the top (the preference is off).
    Q_EMIT f.window().pointerEntered();
    // The parked flag and the on-top state both change as the downward slide begins, not when it
    // ends.
    QVERIFY(!windowParkedProvider(*f.scope).parked());
    QVERIFY(!f.window().onTop);
    f.tp.clock->advance(100ms);
    QVERIFY(f.window().rect.top() > -413 && f.window().rect.top() < 0);
    f.tp.clock->advance(150ms);
    QCOMPARE(f.window().rect.topLeft(), QPoint(700, 0));
    QVERIFY(!f.window().onTop);
  }

  // While parked, a tray change of "Always on top" is kept for later; the window stays on top
  // until it slides down. A primary press on the icon slides it down.
  void trayChangesWhileParked() {
    Fixture f(true, Json{{"is_always_on_top", true}});
    f.startShell();
    QTRY_VERIFY(f.prefs().isAlwaysOnTop());
    f.window().rect.moveTopLeft(QPoint(700, 0));
    f.window().cursor = QPoint(900, 700);
    Q_EMIT f.window().pointerLeft();
    f.tp.clock->advance(450ms + WindowShrink::kSlide + 50ms);
    QVERIFY(windowParkedProvider(*f.scope).parked());
    // The preference changes at once, but the window must not leave the top: the parked strip
    // could then be covered by other windows and be hard to reach.
    QVERIFY(f.trayIcon().click(QStringLiteral("Always on top")));
    QVERIFY(!f.prefs().isAlwaysOnTop());
    QVERIFY(f.window().onTop);
    Q_EMIT f.trayIcon().activated(true);
    QVERIFY(!windowParkedProvider(*f.scope).parked());
    // Unparking applies the preference as it is now, which the click turned off, and not the value
    // from before parking.
    QVERIFY(!f.window().onTop);
    f.tp.clock->advance(WindowShrink::kSlide + 50ms);
    QCOMPARE(f.window().rect.topLeft(), QPoint(700, 0));
  }
};

// Runs on QCoreApplication, without a GUI: the window and tray are fakes. The moc include below is
// needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestWindowShell)
#include "tst_window_shell.moc"
