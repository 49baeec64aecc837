// Journeys of the composer's sheets left without their main button: the goal dialog closed
// without "Done", and the emoji sheet's frame, whose taps close it and whose drags move the
// window.
#include "journey.h"

#include <QApplication>
#include <QCursor>
#include <QDate>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>

using namespace quarn::journey;

namespace {

const QString kSpace = QStringLiteral("Quarn Crew");

QString textField(const Json& body, const char* key) {
  return QString::fromStdString(body.value(key, std::string()));
}

// The requests that change something on the service (everything but reads).
int changes(const Journey& j) {
  int n = 0;
  for (const Json& r : j.requests())
    if (r.value("method", "") != "GET") ++n;
  return n;
}

QString day(QDate d) {
  return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Posts the draft through its preview and answers the body the service received.
Json postDraft(Journey& j) {
  const int posts = j.countRequests("POST", "/api/v1/content");
  if (!j.tap(QStringLiteral("Post")) || !j.tap(QStringLiteral("Confirm and post"))) return {};
  if (!j.waitUntil([&] { return j.countRequests("POST", "/api/v1/content") > posts; }, "the post")) return {};
  return bodiesOf(j, "POST", "/api/v1/content").constLast();
}

// A drag by the mouse on the desktop from `from` (window coordinates) by (dx, dy): the pointer
// moves in screen coordinates, so a window that follows it keeps it at the same spot. The
// offscreen platform's cursor, which the window's drag reads, moves only through
// QCursor::setPos, and that sends the moves to the window under it.
void dragOnScreen(Journey& j, QPointF from, int dx, int dy) {
  QQuickWindow* w = j.window();
  const QPoint start = w->mapToGlobal(from.toPoint());
  QCursor::setPos(start);
  QTest::qWait(30);
  QTest::mousePress(w, Qt::LeftButton, {}, from.toPoint());
  constexpr int kSteps = 12;
  for (int step = 1; step <= kSteps; ++step) {
    QTest::qWait(16);
    QCursor::setPos(start + QPoint(dx, dy) * step / kSteps);
  }
  QTest::qWait(30);
  QTest::mouseRelease(w, Qt::LeftButton, {}, w->mapFromGlobal(QCursor::pos()));
  QTest::qWait(30);
}

}  // namespace

class TestSheetJourneys : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // The goal dialog closed without "Done" ("Cancel", Escape, or a press above the sheet): a draft
  // that was no goal stays none (the dates picked stay in the draft for the next opening) and
  // posts as a plain record; nothing reaches the service and no colour is remembered, so the
  // next goal gets the first colour. A draft that is a goal stays one, with the dates picked.
  void goalDialogClosedWithoutDone_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("cancel") << "cancel";
    QTest::newRow("escape") << "escape";
    QTest::newRow("outside") << "outside";
  }
  void goalDialogClosedWithoutDone() {
    QFETCH(QString, way);
    const auto closeDialog = [&](Journey& j) {
      if (way == QLatin1String("cancel")) return j.tap(QStringLiteral("Cancel"));
      if (way == QLatin1String("escape")) {
        j.key(Qt::Key_Escape);
        return true;
      }
      // Above the sheet, once the press that opened it can no longer count as a double click
      // (the sheet closes on a press outside from then on).
      QQuickItem* handle = j.findByObjectName(QStringLiteral("okrHandle")).value(0);
      const QPointer<QObject> sheet = handle && handle->parentItem()
                                          ? handle->parentItem()->property("sheet").value<QObject*>()
                                          : nullptr;
      constexpr int kCloseOnPressOutside = 0x1;  // Popup.CloseOnPressOutside
      if (!j.waitUntil(
              [&] { return sheet && (sheet->property("closePolicy").toInt() & kCloseOnPressOutside); },
              QStringLiteral("the goal dialog closing on a press outside")))
        return false;
      j.tapAt(QPointF(j.window()->width() / 2.0, 70));
      return true;
    };
    const QDate today = QDate::currentDate();
    Journey j({.activityEveryMs = 0});
    QVERIFY(j.started());
    QVERIFY(j.waitShowing(kSpace, 20000));
    QVERIFY(j.tap(QStringLiteral("New record"), 10000));
    QVERIFY(j.waitFor(QStringLiteral("Note this moment…")));
    j.typeText(QStringLiteral("Not a goal after all"));

    const int before = changes(j);
    QVERIFY(j.tap(QStringLiteral("Goal")));
    QVERIFY(j.waitFor(QStringLiteral("Goal period")));
    QVERIFY(j.tap(QStringLiteral("1 month")));
    QVERIFY(j.waitFor(QStringLiteral("End ") + day(today.addDays(30))));
    QVERIFY(closeDialog(j));
    QVERIFY(j.waitGone(QStringLiteral("1 month")));
    QVERIFY2(goalPill(j).isEmpty(), qPrintable(goalPill(j)));
    // Opened again, it shows the dates picked before.
    QVERIFY(j.tap(QStringLiteral("Goal")));
    QVERIFY(j.waitFor(QStringLiteral("End ") + day(today.addDays(30))));
    QVERIFY(closeDialog(j));
    QVERIFY(j.waitGone(QStringLiteral("1 month")));
    QVERIFY2(goalPill(j).isEmpty(), qPrintable(goalPill(j)));
    QCOMPARE(changes(j), before);

    Json body = postDraft(j);
    QCOMPARE(textField(body, "content"), QStringLiteral("Not a goal after all"));
    QCOMPARE(body.value("record_type", 0), 1);
    QVERIFY2(!body.contains("okr_from") && !body.contains("okr_to") && !body.contains("color"),
             body.dump().c_str());
    QVERIFY(j.waitToast(QStringLiteral("Published")));

    // The next goal: the first colour of the rotation, as none was remembered; then changed and
    // closed without "Done", it stays a goal with the new dates.
    QVERIFY(j.tap(QStringLiteral("New record"), 10000));
    QVERIFY(j.waitFor(QStringLiteral("Note this moment…")));
    j.typeText(QStringLiteral("A goal it is"));
    QVERIFY(j.tap(QStringLiteral("Goal")));
    QVERIFY(j.waitFor(QStringLiteral("Start ") + day(today)));
    QVERIFY(j.tap(QStringLiteral("Done")));
    QVERIFY(j.waitGone(QStringLiteral("Done")));
    const QString md = today.toString(QStringLiteral("MM.dd"));
    const QString picked = QStringLiteral("Goal period ") + md + u'–' + md;
    QVERIFY(j.waitUntil([&] { return goalPill(j) == picked; }, picked));
    QVERIFY(j.tap(QStringLiteral("Goal")));
    QVERIFY(j.tap(QStringLiteral("1 week")));
    QVERIFY(j.waitFor(QStringLiteral("End ") + day(today.addDays(7))));
    QVERIFY(closeDialog(j));
    QVERIFY(j.waitGone(QStringLiteral("1 week")));
    const QString week = QStringLiteral("Goal period ") + md + u'–' + today.addDays(7).toString("MM.dd");
    QVERIFY(j.waitUntil([&] { return goalPill(j) == week; }, week));
    j.screenshot(way);

    body = postDraft(j);
    QCOMPARE(textField(body, "content"), QStringLiteral("A goal it is"));
    QCOMPARE(body.value("record_type", 0), 2);
    QCOMPARE(textField(body, "color"), QString::number(0xFF7E9CB8u));
    QCOMPARE(QDateTime::fromString(textField(body, "okr_to"), Qt::ISODateWithMs).toLocalTime().date(),
             today.addDays(7));
  }

  // The emoji sheet's frame: a tap on its top strip or on an empty part of it closes the sheet,
  // a tap on an emoji does not; a drag on the strip moves the window with the pointer, and a
  // drag elsewhere on the frame moves it up or down only. The sheet stays open over a drag.
  void emojiSheetFrame() {
    Journey j({.activityEveryMs = 0});
    QVERIFY(j.started());
    QVERIFY(j.waitShowing(kSpace, 20000));
    QVERIFY(j.tap(QStringLiteral("New record"), 10000));
    QVERIFY(j.waitFor(QStringLiteral("Note this moment…")));
    QQuickItem* field = j.find(QStringLiteral("Note this moment…"));
    QVERIFY(field);
    QQuickWindow* w = j.window();

    // The sheet shows while its first emoji cell does (the field shows the emoji put in).
    const auto cell = [&] { return j.findByObjectName(QStringLiteral("emoji0")).value(0); };
    const auto openSheet = [&] {
      if (!j.tap(QStringLiteral("Emoji"))) return false;
      QRectF rect;
      return j.waitUntil(
          [&] {
            const QRectF now = cell() ? j.reachableRect(cell()) : QRectF();
            const bool still = !now.isEmpty() && now == rect;
            rect = now;
            QTest::qWait(100);
            return still;
          },
          "the emoji sheet at rest");
    };
    const auto strip = [&] { return j.findByObjectName(QStringLiteral("sheetDragStrip")).value(0); };
    const auto sheetOpen = [&] { return cell() != nullptr; };
    const auto sheetGone = [&] {
      return j.waitUntil([&] { return !sheetOpen(); }, "the emoji sheet closed", 3000);
    };
    const auto closeByKey = [&] {
      j.key(Qt::Key_Escape);
      return sheetGone();
    };
    QStringList faults;

    // An emoji goes in and leaves the sheet open.
    QVERIFY(openSheet());
    const QString emoji = Journey::nameOf(cell());
    QVERIFY(j.tapItem(cell()));
    QVERIFY(j.waitUntil([&] { return Journey::textOf(field) == emoji; }, "the emoji in the field"));
    QVERIFY(sheetOpen() && strip());

    // The window follows the pointer once the drag has started: by its travel less what it took
    // to start the drag (the drag distance, and the step of the pointer that passed it).
    const int slack = QGuiApplication::styleHints()->startDragDistance();
    const auto movedBy = [&](QPoint was, QPoint by) {
      const QPoint d = w->position() - was;
      const auto along = [slack](int moved, int travel) {
        const int lag = qAbs(travel) - qAbs(moved);
        return travel == 0 ? moved == 0
                           : (moved * travel > 0 && lag >= 0 && lag <= slack + qAbs(travel) / 12 + 1);
      };
      return along(d.x(), by.x()) && along(d.y(), by.y());
    };

    // A drag on the strip takes the window along, both ways.
    QPoint was = w->position();
    dragOnScreen(j, j.reachableRect(strip()).center(), 40, 30);
    if (!j.waitUntil([&] { return movedBy(was, QPoint(40, 30)); }, "the window moved by the strip", 3000))
      faults << QStringLiteral("the strip's drag moved the window to %1,%2 from %3,%4")
                    .arg(w->position().x())
                    .arg(w->position().y())
                    .arg(was.x())
                    .arg(was.y());
    if (!sheetOpen()) {
      faults << QStringLiteral("the strip's drag closed the sheet");
      QVERIFY(openSheet());
    }

    // A drag beside the strip moves it up or down only.
    const QRectF stripRect = j.reachableRect(strip());
    const QPointF beside(stripRect.left() - 25, stripRect.center().y());
    was = w->position();
    dragOnScreen(j, beside, 30, -40);
    if (!j.waitUntil([&] { return movedBy(was, QPoint(0, -40)); }, "the window moved vertically", 3000))
      faults << QStringLiteral("the frame's drag moved the window to %1,%2 from %3,%4")
                    .arg(w->position().x())
                    .arg(w->position().y())
                    .arg(was.x())
                    .arg(was.y());
    if (!sheetOpen()) {
      faults << QStringLiteral("the frame's drag closed the sheet");
      QVERIFY(openSheet());
    }
    j.screenshot(QStringLiteral("dragged"));

    // A tap beside the strip closes the sheet; so does a tap on the strip.
    j.tapAt(j.reachableRect(strip()).topLeft() + QPointF(-25, 20));
    if (!sheetGone()) {
      faults << QStringLiteral("a tap beside the strip left the sheet open");
      QVERIFY(closeByKey());
    }
    QVERIFY(openSheet());
    QVERIFY(j.tapItem(strip()));
    if (!sheetGone()) {
      faults << QStringLiteral("a tap on the strip left the sheet open");
      QVERIFY(closeByKey());
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
  }
};

QUARN_JOURNEY_MAIN(TestSheetJourneys)
#include "tst_journeys_sheets.moc"
