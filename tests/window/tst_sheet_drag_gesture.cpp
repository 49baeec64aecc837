// The sheet backdrop's gesture: which presses become a window drag and which a tap.
#include "core/window/sheet_drag_gesture.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QtTest>

using namespace quarn;

namespace {

// Runs a script of pointer steps ("p10" press at y 10, "m25" move to y 25, "r" release,
// "c" cancel) and returns what the gesture said, in order.
QStringList run(SheetDragGesture& g, const QString& script) {
  // The signals are connected before the first step, so whatever it emits is recorded, in order of
  // emission.
  QStringList said;
  QObject::connect(&g, &SheetDragGesture::dragStarted, [&] { said << QStringLiteral("start"); });
  QObject::connect(&g, &SheetDragGesture::dragMoved, [&] { said << QStringLiteral("move"); });
  QObject::connect(&g, &SheetDragGesture::dragFinished, [&] { said << QStringLiteral("end"); });
  QObject::connect(&g, &SheetDragGesture::tapped, [&] { said << QStringLiteral("tap"); });
  // Empty parts are skipped so that each step has a first character to read.
  for (const QString& step : script.split(u' ', Qt::SkipEmptyParts)) {
    // For "r" and "c" nothing follows the letter; this gives 0, which those steps do not use.
    const qreal y = step.mid(1).toDouble();
    switch (step.at(0).toLatin1()) {
      case 'p':
        g.press(y);
        break;
      case 'm':
        g.move(y);
        break;
      case 'r':
        g.release();
        break;
      case 'c':
        g.cancel();
        break;
      default:
        // Aborts the run, so a mistyped script cannot pass as a gesture that said nothing.
        qFatal("unknown step");
    }
  }
  return said;
}

}  // namespace

class TestSheetDragGesture : public QObject {
  Q_OBJECT
 private slots:
  void steps_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<bool>("movingAfter");
    const QStringList none;
    QTest::newRow("tap") << "p100 r" << QStringList{"tap"} << false;
    // With the threshold of 10 that steps() sets, both moves are 9 away from the press. The 18
    // between them does not count, as distance is measured from the press.
    QTest::newRow("wobble under the threshold is a tap") << "p100 m109 m91 r" << QStringList{"tap"} << false;
    // The move to 110 is exactly 10 away and already starts the drag. That same move also reports
    // "move", while 105 reported nothing.
    QTest::newRow("down past the threshold drags")
        << "p100 m105 m110 m130 r" << QStringList{"start", "move", "move", "end"} << false;
    QTest::newRow("up past the threshold drags")
        << "p100 m90 r" << QStringList{"start", "move", "end"} << false;
    // Once started, a drag goes on even 1 away from the press.
    QTest::newRow("back under the threshold keeps dragging")
        << "p100 m120 m101 r" << QStringList{"start", "move", "move", "end"} << false;
    QTest::newRow("a drag still running") << "p100 m120" << QStringList{"start", "move"} << true;
    // The cancel already ended the drag, so the release after it adds nothing.
    QTest::newRow("cancel ends a drag") << "p100 m120 c r" << QStringList{"start", "move", "end"} << false;
    QTest::newRow("cancel before the threshold is no tap") << "p100 c r" << none << false;
    QTest::newRow("moves and releases without a press") << "m50 m200 r" << none << false;
    // 305 is measured from the new press at 300, so 5 is under the threshold and the release is a
    // tap.
    QTest::newRow("each press starts afresh")
        << "p100 m120 r p300 m305 r" << QStringList{"start", "move", "end", "tap"} << false;
  }
  void steps() {
    QFETCH(QString, script);
    QFETCH(QStringList, said);
    QFETCH(bool, movingAfter);
    SheetDragGesture g;
    // A fixed value keeps the rows independent of the platform's own distance.
    g.setThreshold(10);
    QCOMPARE(run(g, script), said);
    QCOMPARE(g.moving(), movingAfter);
  }

  void theThresholdIsThePlatformsDragDistance() {
    SheetDragGesture g;
    // The style hint is an int, and QCOMPARE wants both sides of one type.
    QCOMPARE(g.threshold(), qreal(QGuiApplication::styleHints()->startDragDistance()));
  }
};

QTEST_MAIN(TestSheetDragGesture)
#include "tst_sheet_drag_gesture.moc"
