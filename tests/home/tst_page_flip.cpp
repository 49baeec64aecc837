// The page turn: the frame maths, the turn state, the flip view's faces, and the home routes.
#include "app/router.h"
#include "features/home/animated_page_flip_builder.h"
#include "features/home/home_router.h"
#include "features/home/page_flip_builder_state.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <numbers>

using namespace quarn;

namespace {
constexpr double pi = std::numbers::pi;
bool near(double a, double b) {
  return std::abs(a - b) < 1e-9;
}
}  // namespace

class TestPageFlip : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void workedValues_data() {
    QTest::addColumn<double>("v");
    QTest::addColumn<double>("angle");
    QTest::addColumn<double>("tilt");
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("firstHalf");
    QTest::newRow("0") << 0.0 << 0.0 << 0.0 << 1.0 << true;
    QTest::newRow("0.25") << 0.25 << pi / 4 << 0.00075 << 0.95 << true;
    QTest::newRow("0.5") << 0.5 << pi / 2 << -0.0015 << 0.9 << false;
    QTest::newRow("0.75") << 0.75 << pi / 4 << -0.00075 << 0.95 << false;
    QTest::newRow("1") << 1.0 << 0.0 << 0.0 << 1.0 << false;
    QTest::newRow("-0.75") << -0.75 << -pi / 4 << 0.00075 << 0.95 << false;
    QTest::newRow("-0.5") << -0.5 << -pi / 2 << 0.0015 << 0.9 << false;
    QTest::newRow("-0.25") << -0.25 << -pi / 4 << -0.00075 << 0.95 << true;
  }
  void workedValues() {
    QFETCH(double, v);
    QFETCH(double, angle);
    QFETCH(double, tilt);
    QFETCH(double, scale);
    QFETCH(bool, firstHalf);
    const PageFlipFrame f = AnimatedPageFlipBuilder::frame(v, 0.003, 0.2);
    QVERIFY2(near(f.angle, angle), qPrintable(QString::number(f.angle)));
    QVERIFY2(near(f.tilt, tilt), qPrintable(QString::number(f.tilt, 'g', 12)));
    QVERIFY2(near(f.scale, scale), qPrintable(QString::number(f.scale)));
    QCOMPARE(f.firstHalf, firstHalf);
  }

  // The matrix turns about the page's centre: the centre stays put, the tilt sits at (3, 0).
  void transformIsAboutTheCentre() {
    const PageFlipFrame f = AnimatedPageFlipBuilder::frame(0.25, 0.003, 0.2);
    const QMatrix4x4 m = AnimatedPageFlipBuilder::transform(f, 508, 438);
    const QPointF centre = m.map(QPointF(254, 219));
    QVERIFY(std::abs(centre.x() - 254) < 1e-3 && std::abs(centre.y() - 219) < 1e-3);
    // Without the translation the perspective entry is the tilt times the horizontal scale.
    const QMatrix4x4 bare = AnimatedPageFlipBuilder::transform(f, 0, 0);
    QVERIFY(std::abs(bare(3, 0) - 0.00075f * 0.95f) < 1e-7);
    // At rest the page is drawn unchanged.
    QVERIFY(AnimatedPageFlipBuilder::transform(AnimatedPageFlipBuilder::frame(0, 0.003, 0.2), 508, 438)
                .isIdentity());
  }

  void twoQuickFlipsTurnOnce() {
    PageFlipBuilderState s;
    QSignalSpy turned(&s, &PageFlipBuilderState::turned);
    s.flip();
    QVERIFY(s.running());
    QCOMPARE(s.target(), 1.0);
    s.animation().pause();
    s.animation().setCurrentTime(200);
    s.flip();  // goes on towards 1, never back
    QCOMPARE(s.animation().endValue().toDouble(), 1.0);
    QVERIFY(s.value() > 0);
    s.animation().resume();
    QTRY_COMPARE(turned.count(), 1);
    QCOMPARE(s.value(), 0.0);
    QVERIFY(!s.frontUp());
    QTest::qWait(50);
    QCOMPARE(turned.count(), 1);
  }

  // A turn to the back and one back again: each is one turn, and the second starts from the
  // back (the animation stands at the end of the first when the second is set up).
  void aTurnThereAndBack() {
    PageFlipBuilderState s;
    s.setDuration(60);
    QSignalSpy turned(&s, &PageFlipBuilderState::turned);
    s.flip();
    QTRY_COMPARE(turned.count(), 1);
    QVERIFY(!s.frontUp());
    s.flip();
    QCOMPARE(turned.count(), 1);
    QVERIFY(!s.frontUp());
    QCOMPARE(s.target(), -1.0);
    QTRY_COMPARE(turned.count(), 2);
    QVERIFY(s.frontUp());
    QCOMPARE(s.getChild(), PageFlipBuilderState::Child::front);
    QTest::qWait(120);
    QCOMPARE(turned.count(), 2);
  }

  void flagsClearAfterATurn() {
    PageFlipBuilderState s;
    s.setValue(0.8);
    QVERIFY(s.pastHalf());
    QVERIFY(s.shownPastHalf());
    QCOMPARE(s.getChild(), PageFlipBuilderState::Child::back);
    s.setValue(1.0);
    QCOMPARE(s.value(), 0.0);
    QVERIFY(!s.pastHalf());
    QVERIFY(!s.shownPastHalf());
    QVERIFY(!s.frontUp());
    QCOMPARE(s.getChild(), PageFlipBuilderState::Child::back);  // the page turned to stays
  }

  void pageSwitchesExactlyPastHalf_data() {
    QTest::addColumn<bool>("fromBack");
    QTest::newRow("from the front") << false;
    QTest::newRow("from the back") << true;
  }
  void pageSwitchesExactlyPastHalf() {
    QFETCH(bool, fromBack);
    PageFlipBuilderState s;
    if (fromBack) s.setValue(1.0);
    const double sign = fromBack ? -1 : 1;
    const auto start = fromBack ? PageFlipBuilderState::Child::back : PageFlipBuilderState::Child::front;
    const auto other = fromBack ? PageFlipBuilderState::Child::front : PageFlipBuilderState::Child::back;
    QSignalSpy rebuilt(&s, &PageFlipBuilderState::childChanged);
    s.setValue(sign * 0.3);
    s.setValue(sign * 0.5);
    QCOMPARE(s.getChild(), start);
    QCOMPARE(rebuilt.count(), 0);
    s.setValue(sign * 0.5000001);
    QCOMPARE(s.getChild(), other);
    QCOMPARE(rebuilt.count(), 1);
    s.setValue(sign * 0.9);
    QCOMPARE(rebuilt.count(), 1);
    s.setValue(sign * 0.4);  // back before the middle
    QCOMPARE(s.getChild(), start);
  }

  void aTurnFromTheBackEndsFrontUp() {
    PageFlipBuilderState s;
    s.setValue(1.0);
    QVERIFY(!s.frontUp());
    s.flip();
    QCOMPARE(s.target(), -1.0);
    s.animation().stop();
    s.setValue(-1.0);
    QVERIFY(s.frontUp());
    QCOMPARE(s.value(), 0.0);
    QCOMPARE(s.getChild(), PageFlipBuilderState::Child::front);
  }

  // The front page stays the same object across a turn and is disabled while hidden; the back
  // page exists only while it is up or turning.
  void faces() {
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent c(&engine);
    c.setData(R"(
      import QtQuick
      import Quarn
      PageFlipBuilder {
        width: 508; height: 438
        front: Component { Item { objectName: "front" } }
        back: Component { Item { objectName: "back" } }
      })",
              QUrl(QStringLiteral("qrc:/tst_flip.qml")));
    std::unique_ptr<QObject> flip(c.create());
    QVERIFY2(flip, qPrintable(c.errorString()));
    auto* state = flip->property("flipState").value<PageFlipBuilderState*>();
    QVERIFY(state);
    auto* front = flip->property("frontItem").value<QQuickItem*>();
    QVERIFY(front);
    QVERIFY(!flip->property("backItem").value<QQuickItem*>());
    state->setValue(0.25);
    QVERIFY(flip->property("backItem").value<QQuickItem*>());
    QVERIFY(!front->parentItem()->isEnabled());
    state->setValue(1.0);
    QCOMPARE(flip->property("frontItem").value<QQuickItem*>(), front);
    QVERIFY(!front->parentItem()->isVisible());
    QVERIFY(flip->property("backItem").value<QQuickItem*>()->parentItem()->isEnabled());
    state->setValue(-1.0);
    QVERIFY(!flip->property("backItem").value<QQuickItem*>());
    QCOMPARE(flip->property("frontItem").value<QQuickItem*>(), front);
    QVERIFY(front->parentItem()->isEnabled());
  }

  // The signed-in routes, in order, as the application router lists them after the login ones.
  void homeRoutes() {
    const QList<RouteEntry>& home = HomeRouter::routes();
    QCOMPARE(home.size(), 4);
    const QStringList paths{home[0].path, home[1].path, home[2].path, home[3].path};
    QCOMPARE(paths, (QStringList{"/home", "/comment", "/setting", "/setting/ai"}));
    QCOMPARE(home[0].transition, false);
    QCOMPARE(home[1].transition, false);
    QCOMPARE(home[2].transition, true);
    QCOMPARE(home[3].transition, true);
    const QList<RouteEntry>& all = Router::routes();
    QCOMPARE(all.size(), 6);
    for (int i = 0; i < 4; ++i) {
      QCOMPARE(all[i + 2].path, home[i].path);
      QCOMPARE(all[i + 2].page, home[i].page);
    }
  }
};

QTEST_MAIN(TestPageFlip)
#include "tst_page_flip.moc"
