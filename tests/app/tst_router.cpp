// The router's redirect and navigation, and the global sign-out listener.
#include "app/global_auth_listener.h"
#include "app/router.h"
#include "core/auth/unauthorized_signal.h"
#include "core/state/root_scope.h"
#include "fake_service.h"
#include "features/auth/auth_controller.h"
#include "test_platform.h"

#include <QtTest>

using namespace quarn;

namespace {

// The router of a root scope with the global sign-out listener and a navigator registered.
struct Routed {
  RootScope scope;
  AuthController& auth;
  Router& router;
  GlobalAuthListener listener;
  QObject navigator;
  explicit Routed(test::TestPlatform& tp)
      : scope(tp.platform()),
        auth(authControllerProvider(scope)),
        router(routerProvider(scope)),
        listener(scope) {
    router.setNavigator(&navigator);
  }
};

}  // namespace

class TestRouter : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void redirect_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("landing");
    QTest::newRow("signed out: setting") << "/setting" << false << "/qrLogin";
    QTest::newRow("signed out: home") << "/home" << false << "/qrLogin";
    QTest::newRow("signed out: comment") << "/comment" << false << "/qrLogin";
    QTest::newRow("signed out: splash stays") << "/splash" << false << "/splash";
    QTest::newRow("signed out: qrLogin stays") << "/qrLogin" << false << "/qrLogin";
    QTest::newRow("signed in: home passes") << "/home" << true << "/home";
    QTest::newRow("signed in: setting passes") << "/setting" << true << "/setting";
    QTest::newRow("signed in: qrLogin passes") << "/qrLogin" << true << "/qrLogin";
  }
  void redirect() {
    QFETCH(QString, target);
    QFETCH(bool, signedIn);
    QFETCH(QString, landing);
    const UserLoginStatus status = signedIn ? UserLoginStatus::main : UserLoginStatus::inputPhone;
    Router router([status](const QString& t) { return loginRedirect(t, status); });
    QVERIFY(router.go(target));
    QCOMPARE(router.location(), landing);
  }

  void initialStatusAlsoRedirects() {
    Router router([](const QString& t) { return loginRedirect(t, UserLoginStatus::initial); });
    QCOMPARE(router.location(), QStringLiteral("/splash"));
    QVERIFY(router.go(QStringLiteral("/home")));
    QCOMPARE(router.location(), QStringLiteral("/qrLogin"));
  }

  void goPushPop() {
    Router router([](const QString&) { return std::nullopt; });
    QSignalSpy spy(&router, &Router::navigated);
    QVERIFY(router.go(QStringLiteral("/home")));
    QVERIFY(router.push(QStringLiteral("/setting")));
    QCOMPARE(router.stack(), (QStringList{"/home", "/setting"}));
    QVERIFY(router.pop());
    QCOMPARE(router.location(), QStringLiteral("/home"));
    QVERIFY(!router.pop());  // the last page stays
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy.at(1).at(0).toInt(), int(Router::Push));

    // Back to a page right below the top pops to it; otherwise it replaces the stack.
    QVERIFY(router.push(QStringLiteral("/comment")));
    QVERIFY(router.returnTo(QStringLiteral("/home")));
    QCOMPARE(spy.last().at(0).toInt(), int(Router::Pop));
    QCOMPARE(router.stack(), QStringList{"/home"});
    QVERIFY(router.go(QStringLiteral("/comment")));
    QVERIFY(router.returnTo(QStringLiteral("/home")));
    QCOMPARE(spy.last().at(0).toInt(), int(Router::Go));
    QCOMPARE(router.stack(), QStringList{"/home"});
  }

  // What the navigator is told: a go replaces without a transition; a push and a pop animate by
  // the settings screens they put on or take away, a pop by the page it leaves.
  void navigatorOperations() {
    Router router([](const QString& t) { return loginRedirect(t, UserLoginStatus::main); });
    QSignalSpy replaced(&router, &Router::replaced);
    QSignalSpy pushed(&router, &Router::pushed);
    QSignalSpy popped(&router, &Router::popped);
    const auto url = [&](const char* path) { return router.pageUrl(QString::fromLatin1(path)); };

    QVERIFY(router.go(QStringLiteral("/home")));
    QCOMPARE(replaced.count(), 1);
    QCOMPARE(replaced.last().at(0).toUrl(), url("/home"));
    QVERIFY(router.push(QStringLiteral("/setting")));
    QCOMPARE(pushed.last().at(0).toUrl(), url("/setting"));
    QCOMPARE(pushed.last().at(1).toInt(), Router::kPushTransition);
    QVERIFY(router.push(QStringLiteral("/setting/ai")));
    QCOMPARE(pushed.last().at(0).toUrl(), QUrl(QStringLiteral("qrc:/Quarn/AiConnectPage.qml")));
    QCOMPARE(router.stack(), (QStringList{"/home", "/setting", "/setting/ai"}));

    // Back from the AI screen and from the settings, each animated by the screen it leaves.
    QVERIFY(router.leave(QStringLiteral("/setting")));
    QCOMPARE(popped.last().at(0).toInt(), Router::kPopTransition);
    QCOMPARE(router.location(), QStringLiteral("/setting"));
    QVERIFY(router.leave(QStringLiteral("/home")));
    QCOMPARE(popped.last().at(0).toInt(), Router::kPopTransition);
    QCOMPARE(router.stack(), QStringList{"/home"});

    // The comment screen comes and goes without a transition.
    QVERIFY(router.push(QStringLiteral("/comment")));
    QCOMPARE(pushed.last().at(1).toInt(), Router::kImmediate);
    QVERIFY(router.pop());
    QCOMPARE(popped.last().at(0).toInt(), Router::kImmediate);

    // A settings screen with nothing below leaves for the fallback, replacing the stack.
    QVERIFY(router.go(QStringLiteral("/setting/ai")));
    const int pops = popped.count();
    QVERIFY(router.leave(QStringLiteral("/setting")));
    QCOMPARE(popped.count(), pops);
    QCOMPARE(replaced.last().at(0).toUrl(), url("/setting"));
    QCOMPARE(router.stack(), QStringList{"/setting"});
  }

  void unknownPathAndEndlessRedirectsAreRefused() {
    Router loop([](const QString& t) {
      return std::optional<QString>(t == QLatin1String("/home") ? QStringLiteral("/setting")
                                                                : QStringLiteral("/home"));
    });
    QVERIFY(!loop.go(QStringLiteral("/home")));
    QVERIFY(!loop.go(QStringLiteral("/nowhere")));
    QCOMPARE(loop.location(), QStringLiteral("/splash"));
  }

  // A redirect that sends each navigation on `hops` more times, round the route table.
  void redirectLimit_data() {
    QTest::addColumn<int>("hops");
    QTest::addColumn<bool>("lands");
    QTest::newRow("four") << 4 << true;
    QTest::newRow("five, the limit") << 5 << true;
    QTest::newRow("six") << 6 << false;
  }
  void redirectLimit() {
    QFETCH(int, hops);
    QFETCH(bool, lands);
    QCOMPARE(Router::kRedirectLimit, 5);
    const QStringList ring{"/home", "/comment", "/setting", "/qrLogin"};
    int left = 0;
    int made = 0;
    Router router([&](const QString& t) -> std::optional<QString> {
      if (left == 0) return std::nullopt;
      --left;
      ++made;
      return ring.at((ring.indexOf(t) + 1) % ring.size());
    });
    left = hops;
    QCOMPARE(router.go(QStringLiteral("/home")), lands);
    if (lands) {
      QCOMPARE(made, hops);
      QCOMPARE(router.location(), ring.at(hops % ring.size()));
    } else {
      QCOMPARE(router.location(), QStringLiteral("/splash"));
    }
  }

  void onlySettingScreensAnimate() {
    Router router([](const QString&) { return std::nullopt; });
    for (const RouteEntry& r : Router::routes())
      QCOMPARE(router.animates(r.path), r.path.startsWith(QLatin1String("/setting")));
    QCOMPARE(router.pageUrl(QStringLiteral("/qrLogin")),
             QUrl(QStringLiteral("qrc:/Quarn/QrLoginScreen.qml")));
  }

  void unauthorizedEventsSignOutAndRouteToSignIn() {
    test::FakeService fake;
    QVERIFY(fake.start());
    fake.on(QStringLiteral("POST"), QStringLiteral("/api/v1/auth/sign-out"),
            [](const test::FakeRequest&) { return test::FakeResponse::ok({}); });
    test::TestPlatform tp;
    tp.env.insert(QStringLiteral("QUARN_SERVICE_URL"), fake.endpoint());
    Routed routed(tp);
    AuthController& auth = routed.auth;
    Router& router = routed.router;
    RootScope& scope = routed.scope;
    const auto signIn = [&] {
      tp.secureStore->values = {{"access_token", "a1"}, {"refresh_token", "r1"}, {"user_id", "u1"}};
      QCoro::waitFor(auth.loadToken());
      QCOMPARE(auth.state().userLoginStatus, UserLoginStatus::main);
      QVERIFY(router.go(QStringLiteral("/home")));
    };
    // Each raise while signed in signs out for real: the service is told, the tokens go, and the
    // sign-in screen is shown.
    for (int round = 1; round <= 2; ++round) {
      signIn();
      unauthorizedSignalProvider(scope).fire();
      QTRY_COMPARE(auth.state().userLoginStatus, UserLoginStatus::inputPhone);
      QCOMPARE(fake.countOf(QStringLiteral("POST"), QStringLiteral("/api/v1/auth/sign-out")), round);
      QVERIFY(!tp.secureStore->values.contains(QStringLiteral("access_token")));
      QVERIFY(!tp.secureStore->values.contains(QStringLiteral("refresh_token")));
      QCOMPARE(router.location(), QStringLiteral("/qrLogin"));
    }
    // Signed out (a late answer of the session that is gone, a request that had no token): no
    // session to end, so no second sign-out.
    unauthorizedSignalProvider(scope).fire();
    QTest::qWait(100);
    QCOMPARE(fake.countOf(QStringLiteral("POST"), QStringLiteral("/api/v1/auth/sign-out")), 2);
    QCOMPARE(auth.state().userLoginStatus, UserLoginStatus::inputPhone);
  }

  // The navigator's first page: built where the stored tokens send the start when they are
  // decided before the first frame (the start screen never built), else the start screen first.
  void firstPage_data() {
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<bool>("decidedFirst");
    QTest::addColumn<QStringList>("built");
    QTest::addColumn<QString>("location");
    QTest::newRow("signed out, decided first") << false << true << QStringList{"/qrLogin"} << "/qrLogin";
    QTest::newRow("signed in, decided first") << true << true << QStringList{"/home"} << "/home";
    QTest::newRow("signed out, frame first")
        << false << false << QStringList{"/splash", "/qrLogin"} << "/qrLogin";
    // The start screen, once built, goes on to the home itself.
    QTest::newRow("signed in, frame first") << true << false << QStringList{"/splash"} << "/splash";
  }
  void firstPage() {
    QFETCH(bool, signedIn);
    QFETCH(bool, decidedFirst);
    QFETCH(QStringList, built);
    QFETCH(QString, location);
    test::TestPlatform tp;
    if (signedIn)
      tp.secureStore->values = {{"access_token", "a1"}, {"refresh_token", "r1"}, {"user_id", "u1"}};
    Routed routed(tp);
    AuthController& auth = routed.auth;
    Router& router = routed.router;
    QSignalSpy replaced(&router, &Router::replaced);
    QVERIFY(!router.hasPage());
    const auto decided = [&] { return auth.userLoginStatus() != UserLoginStatus::initial; };
    if (decidedFirst) QTRY_VERIFY(decided());
    QVERIFY(!decided() || decidedFirst);
    router.showFirstPage();
    QTRY_VERIFY(decided());
    router.showFirstPage();  // once only
    QStringList pages;
    for (const QList<QVariant>& call : replaced) pages << call.at(0).toUrl().fileName();
    QStringList expected;
    for (const QString& path : built) expected << router.pageUrl(path).fileName();
    QCOMPARE(pages, expected);
    QCOMPARE(router.location(), location);
    QVERIFY(router.hasPage());
  }

  void noNavigatorNoNavigation() {
    test::TestPlatform tp;
    RootScope scope(tp.platform());
    GlobalAuthListener listener(scope);
    authControllerProvider(scope).loadToken();
    QCOMPARE(routerProvider(scope).location(), QStringLiteral("/splash"));
  }
};

QTEST_GUILESS_MAIN(TestRouter)
#include "tst_router.moc"
