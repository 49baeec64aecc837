// Journeys of a record's own views on the home screen: its pictures in the viewer, the like,
// ticking an item of the user's own checklist and deleting the user's own record, each with the
// stand-in's live activity reloading the feed underneath.
#include "journey.h"

#include <QAccessible>
#include <QApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>

#include <cmath>

using namespace quarn::journey;

namespace {

// The first name or text on screen that starts with one of `prefixes`, "" when none does.
QString nameStartingWith(const Journey& j, const QStringList& prefixes) {
  for (const QString& entry : j.namesOnScreen()) {
    for (const QString& name : entry.split(QStringLiteral(" / "))) {
      for (const QString& prefix : prefixes) {
        if (name == prefix || name.startsWith(prefix + u' ')) return name;
      }
    }
  }
  return {};
}

constexpr const char* kFeed = "/api/v1/content/team";
constexpr const char* kWall = "/api/v1/content/memos";

int loads(const Journey& j, const QString& path) {
  return int(j.requestsTo(QStringLiteral("GET"), path).size());
}

// The service's self-sync reloads what the client shows (the feed or the wall, `path`), and the
// answer changes the pages under whatever is open.
bool reloadShown(Journey& j, const QString& path = QString::fromLatin1(kFeed)) {
  return j.selfSync(path);
}

// The viewer's box in the window (its pager), empty while no viewer is open.
QRect viewerBox(const Journey& j) {
  const QList<QQuickItem*> pagers = j.findByObjectName(QStringLiteral("viewerPager"));
  return pagers.isEmpty() ? QRect() : j.reachableRect(pagers.constFirst()).toRect();
}

bool lit(QRgb pixel) {
  return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) > 60;
}

// Where the picture shows inside `box` of the grabbed window: its first and last lit pixel
// along the middle row, and along a column left of the middle (clear of the "i / n" counter).
QRect pictureIn(const QImage& shot, const QRect& box) {
  const int row = box.center().y();
  const int column = box.center().x() - 40;
  int left = -1;
  int right = -1;
  for (int x = box.left(); x <= box.right(); ++x) {
    if (!lit(shot.pixel(x, row))) continue;
    if (left < 0) left = x;
    right = x;
  }
  int top = -1;
  int bottom = -1;
  for (int y = box.top(); y <= box.bottom(); ++y) {
    if (!lit(shot.pixel(column, y))) continue;
    if (top < 0) top = y;
    bottom = y;
  }
  if (left < 0 || top < 0) return {};
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

QString describe(const QRect& r) {
  return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Waits until the picture on display has loaded: something lit shows, and the same twice.
bool waitPicture(Journey& j, QRect* shown) {
  QRect last;
  return j.waitUntil(
      [&] {
        const QRect box = viewerBox(j);
        if (box.isEmpty()) return false;
        const QRect now = pictureIn(j.grab(), box);
        const bool steady = !now.isEmpty() && now == last;
        last = now;
        *shown = now;
        return steady;
      },
      QStringLiteral("a picture in the viewer"), 15000);
}

// The checked state a screen reader reports for `item`.
bool checkedOf(QQuickItem* item) {
  QAccessibleInterface* a = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
  return a && a->state().checked;
}

struct Texts {
  QString picture1, picture2, close, myPosts, deleteRecord, deleteTitle, confirm, cancel;
};

Texts textsOf(const QString& language) {
  if (language == QLatin1String("zh"))
    return {"图片 1", "图片 2", "关闭", "我发过的", "删除", "删掉这条记录?", "删除", "取消"};
  return {"Picture 1", "Picture 2", "Close", "My posts", "Delete", "Delete this record?", "Delete", "Cancel"};
}

constexpr const char* kOwnPictures = "Shipped the viewer";

}  // namespace

class TestRecordJourneys : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // The pictures of the user's own record in the space: open from a thumbnail, page on, zoom,
  // and close by the close button, a tap or Escape, also after the live activity reloaded the
  // feed (and so rebuilt the page that opened the viewer) while it was open. Closed, the card
  // shows again and its thumbnails open the viewer once more.
  void viewer_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("reload");
    QTest::newRow("button") << "en"
                            << "button" << false;
    QTest::newRow("tap") << "en"
                         << "tap" << false;
    QTest::newRow("escape") << "en"
                            << "escape" << false;
    QTest::newRow("button_reloaded") << "en"
                                     << "button" << true;
    QTest::newRow("tap_reloaded") << "en"
                                  << "tap" << true;
    QTest::newRow("escape_reloaded") << "en"
                                     << "escape" << true;
    QTest::newRow("button_reloaded_zh") << "zh"
                                        << "button" << true;
  }
  void viewer() {
    QFETCH(QString, language);
    QFETCH(QString, way);
    QFETCH(bool, reload);
    const Texts t = textsOf(language);
    Journey j({.language = language});
    QVERIFY(j.started());
    QVERIFY(j.waitShowing("Quarn Crew", 20000));
    QVERIFY(showMember(j, "linq", kOwnPictures));

    QVERIFY(j.tap(t.picture1));
    QVERIFY(j.waitFor("1 / 3"));
    QVERIFY(!j.find(t.myPosts));  // the card is covered
    const QRect box = viewerBox(j);
    QVERIFY(!box.isEmpty());

    // On to the next picture with a swipe.
    QVERIFY(j.swipe(j.findByObjectName("viewerPager").value(0), -box.width() * 0.8, 0));
    QVERIFY(j.waitFor("2 / 3"));

    // The wheel zooms the picture in.
    QQuickItem* image = nullptr;
    QVERIFY(j.waitUntil(
        [&] {
          for (QQuickItem* i : j.findByObjectName("viewerImage")) {
            if (j.reachableRect(i).intersects(QRectF(box))) image = i;
          }
          return image != nullptr;
        },
        "the picture of page 2"));
    const qreal before = image->width();
    // Two notches, one event each as a mouse sends them.
    QVERIFY(j.wheel(image, 1));
    QVERIFY(j.wheel(image, 1));
    QVERIFY(j.waitUntil([&] { return image->width() > before * 1.3; }, "zooming in"));
    j.screenshot(QStringLiteral("zoomed"));
    QTest::qWait(800);  // the zoom settles before the user acts again

    if (reload) QVERIFY(reloadShown(j));

    if (way == QLatin1String("button")) {
      QVERIFY(j.tap(t.close));
    } else if (way == QLatin1String("tap")) {
      // The backdrop left of the picture.
      j.tapAt(QPointF(box.left() + 12, box.center().y()));
    } else {
      j.key(Qt::Key_Escape);
    }
    QVERIFY(j.waitUntil([&] { return viewerBox(j).isEmpty(); }, "closing the viewer"));
    QVERIFY(j.waitFor(t.myPosts));
    QVERIFY(j.showing(kOwnPictures));
    j.screenshot(QStringLiteral("closed"));

    // The page's thumbnails still open the viewer.
    QVERIFY(j.tap(t.picture2));
    QVERIFY(j.waitFor("2 / 3"));
    j.key(Qt::Key_Escape);
    QVERIFY(j.waitUntil([&] { return viewerBox(j).isEmpty(); }, "closing the viewer again"));
  }

  // The viewer shows each picture whole, inside its box: the three equal bands of the stripes
  // picture come out equal, a landscape picture spans the width with bands above and below, a
  // portrait one spans the height with bands at the sides.
  void viewerShowsWholePicture() {
    Journey j;
    QVERIFY(j.started());
    QVERIFY(j.waitShowing("Quarn Crew", 20000));
    QVERIFY(showMember(j, "linq", kOwnPictures));
    QVERIFY(j.tap("Picture 1"));
    QVERIFY(j.waitFor("1 / 3"));
    const QRect box = viewerBox(j);
    QVERIFY(!box.isEmpty());

    // 1600 × 1200: as wide as the box, 3/4 of that high, centred.
    QRect shown;
    QVERIFY(waitPicture(j, &shown));
    j.screenshot(QStringLiteral("landscape"));
    QVERIFY2(std::abs(shown.width() - box.width()) <= 2,
             qPrintable(describe(shown) + " in " + describe(box)));
    QVERIFY2(std::abs(shown.height() - box.width() * 3 / 4) <= 3,
             qPrintable(describe(shown) + " in " + describe(box)));
    QVERIFY2(shown.top() > box.top() + 4 && shown.bottom() < box.bottom() - 4, qPrintable(describe(shown)));

    // The stripes: 1200 × 900 turned upright by its EXIF orientation, red, green and blue bands
    // from the top, each a third of the height.
    QVERIFY(j.swipe(j.findByObjectName("viewerPager").value(0), -box.width() * 0.8, 0));
    QVERIFY(j.waitFor("2 / 3"));
    QTest::qWait(400);  // the page settles
    QVERIFY(waitPicture(j, &shown));
    j.screenshot(QStringLiteral("stripes"));
    QVERIFY2(std::abs(shown.height() - box.height()) <= 2,
             qPrintable(describe(shown) + " in " + describe(box)));
    QVERIFY2(std::abs(shown.width() - box.height() * 3 / 4) <= 3,
             qPrintable(describe(shown) + " in " + describe(box)));
    // The bands end where the next colour takes over along the middle column.
    const QImage shot = j.grab();
    const int column = shown.center().x();
    const auto dominant = [&](int y) {
      const QRgb p = shot.pixel(column, y);
      const int r = qRed(p), g = qGreen(p), b = qBlue(p);
      return r > g && r > b ? 0 : g > r && g > b ? 1 : 2;
    };
    int greenFrom = -1;
    int blueFrom = -1;
    for (int y = shown.top(); y <= shown.bottom(); ++y) {
      if (greenFrom < 0 && dominant(y) == 1) greenFrom = y;
      if (greenFrom >= 0 && blueFrom < 0 && dominant(y) == 2) blueFrom = y;
    }
    const int bands[3] = {greenFrom - shown.top(), blueFrom - greenFrom, shown.bottom() + 1 - blueFrom};
    const QString counts =
        QStringLiteral("red %1, green %2, blue %3").arg(bands[0]).arg(bands[1]).arg(bands[2]);
    QVERIFY2(greenFrom > 0 && blueFrom > 0, qPrintable(counts));
    QVERIFY2(std::abs(bands[0] - bands[1]) <= 2 && std::abs(bands[1] - bands[2]) <= 2, qPrintable(counts));

    // 900 × 1600: as high as the box, 9/16 of that wide, centred.
    QVERIFY(j.swipe(j.findByObjectName("viewerPager").value(0), -box.width() * 0.8, 0));
    QVERIFY(j.waitFor("3 / 3"));
    QTest::qWait(400);
    QVERIFY(waitPicture(j, &shown));
    j.screenshot(QStringLiteral("portrait"));
    QVERIFY2(std::abs(shown.height() - box.height()) <= 2,
             qPrintable(describe(shown) + " in " + describe(box)));
    QVERIFY2(std::abs(shown.width() - box.height() * 9 / 16) <= 3,
             qPrintable(describe(shown) + " in " + describe(box)));
    QVERIFY2(shown.left() > box.left() + 4 && shown.right() < box.right() - 4, qPrintable(describe(shown)));
  }

  // A double click on a control that opens a popup opens it once, and the second click, which
  // lands outside the new popup, leaves it open: a thumbnail and its viewer, the bin and its
  // confirmation, "My posts" and its sheet. A later single tap outside closes it as ever.
  void doubleClickOpensOnce_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("opened");  // a name on the popup (the sheet is found by its object name)
    QTest::newRow("thumbnail") << "Picture 1"
                               << "1 / 3";
    QTest::newRow("bin") << "Delete"
                         << "Delete this record?";
    QTest::newRow("myPosts") << "My posts"
                             << "My posts";
  }
  void doubleClickOpensOnce() {
    QFETCH(QString, control);
    QFETCH(QString, opened);
    Journey j;
    QVERIFY(j.started());
    QVERIFY(j.waitShowing("Quarn Crew", 20000));
    QVERIFY(showMember(j, "linq", kOwnPictures));
    QQuickItem* item = j.find(control);
    QVERIFY(item);
    const int sheetLoads = loads(j, kWall);
    const QPoint at = j.reachableRect(item).center().toPoint();
    QTest::mouseMove(j.window(), at);
    QTest::mouseDClick(j.window(), Qt::LeftButton, {}, at);
    const auto popupShown = [&] {
      if (control == QLatin1String("Picture 1")) return !viewerBox(j).isEmpty() && j.find(opened) != nullptr;
      if (control == QLatin1String("Delete")) return j.find(opened) != nullptr;
      return j.findByObjectName(QStringLiteral("timelineSheet")).size() == 1;
    };
    QVERIFY(j.waitUntil(popupShown, opened));
    QTest::qWait(1000);
    QVERIFY2(popupShown(), "the second click closed the popup");
    if (control == QLatin1String("Delete")) QCOMPARE(j.findAll(opened).size(), 1);
    if (control == QLatin1String("My posts")) QCOMPARE(loads(j, kWall), sheetLoads + 1);
    j.screenshot(QStringLiteral("open"));

    // Outside the popup: left of the viewer's picture, or the dimmed card above a sheet or dialog.
    j.tapAt(control == QLatin1String("Picture 1")
                ? QPointF(viewerBox(j).left() + 12, viewerBox(j).center().y())
                : QPointF(j.window()->width() / 2.0, 40));
    QVERIFY(j.waitUntil([&] { return !popupShown(); }, "closing the popup"));
    QVERIFY(j.requestsTo("DELETE", "/api/v1/content/").isEmpty());
  }

  // Appreciating a teammate's record and taking it back: the count and the state change at
  // once, and the stand-in gets the appreciation and its removal.
  void likeAndUnlike_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("like");
    QTest::addColumn<QString>("unlike");
    QTest::newRow("en") << "en"
                        << "Like"
                        << "Unlike";
    QTest::newRow("zh") << "zh"
                        << "赞"
                        << "取消赞";
  }
  void likeAndUnlike() {
    QFETCH(QString, language);
    QFETCH(QString, like);
    QFETCH(QString, unlike);
    Journey j({.language = language});
    QVERIFY(j.started());
    QVERIFY(j.waitShowing("Quarn Crew", 20000));
    QVERIFY(showMember(j, "陈思远", "Spent the morning chasing a flaky test"));

    const auto countIn = [](const QString& name) { return name.section(u' ', 1).toInt(); };
    // The like sits at the record's foot: the page scrolls to it.
    QString control;
    QVERIFY(j.waitUntil(
        [&] {
          if (!(control = nameStartingWith(j, {like, unlike})).isEmpty()) return true;
          for (QQuickItem* card : j.findByObjectName(QStringLiteral("memberCard"))) {
            const QRectF r = j.reachableRect(card);
            if (r.width() >= card->width() - 1) j.wheelAt(QPointF(r.left() + 40, r.center().y()), -1);
          }
          return false;
        },
        like));
    QVERIFY2(control.section(u' ', 0, 0) == like, qPrintable(control));
    const int count = countIn(control);

    QVERIFY(j.tap(control));
    const QString liked = unlike + u' ' + QString::number(count + 1);
    QVERIFY(j.waitFor(liked));
    QVERIFY(j.waitForRequest("POST", "/api/v1/appreciate"));
    const Json sent = lastBody(j, "POST", "/api/v1/appreciate");
    QCOMPARE(sent.value("content_id", ""), std::string("r109"));
    QCOMPARE(sent.value("team_id", ""), std::string("t1"));
    j.screenshot(language + QStringLiteral("-liked"));

    QVERIFY(j.tap(liked));
    QVERIFY(j.waitFor(count > 0 ? like + u' ' + QString::number(count) : like));
    QVERIFY(j.waitForRequest("DELETE", "/api/v1/appreciate"));
    const QList<Json> removals = j.requestsTo("DELETE", "/api/v1/appreciate");
    QCOMPARE(removals.size(), 1);
    QVERIFY2(QString::fromStdString(removals.constFirst().value("query", "")).contains("content_id=r109"),
             removals.constFirst().dump().c_str());
    QCOMPARE(j.countRequests("POST", "/api/v1/appreciate"), 1);
  }

  // Ticking an item of the user's own checklist on the own wall: it shows ticked at once, and
  // the stand-in gets the card's data with that item done.
  void tickOwnChecklist() {
    Journey j;
    QVERIFY(j.started());
    QVERIFY(j.waitShowing("Quarn Crew", 20000));
    QVERIFY(j.tap("Quarn Crew"));
    QVERIFY(j.tap("My records"));
    QVERIFY(j.waitFor("My records"));
    // Page on through the wall to the checklist.
    QDeadlineTimer deadline(60000);
    while (!j.showing("Before the release")) {
      QVERIFY2(!deadline.hasExpired(), "the checklist did not show on the own wall");
      const QList<QQuickItem*> pagers = j.findByObjectName("wallPager");
      if (!pagers.isEmpty()) QVERIFY(j.swipe(pagers.constFirst(), -300, 0));
      QTest::qWait(300);
    }
    QQuickItem* item = nullptr;
    QVERIFY(j.waitUntil([&] { return (item = j.find("Write the notes")) != nullptr; }, "the item"));
    QVERIFY(!checkedOf(item));
    QVERIFY(checkedOf(j.find("Freeze the API")));
    QVERIFY(j.tapItem(item));
    QVERIFY(j.waitUntil([&] { return checkedOf(j.find("Write the notes")); }, "the tick"));
    QVERIFY(j.waitForRequest("PUT", "/api/v1/content/memo"));
    const Json sent = lastBody(j, "PUT", "/api/v1/content/memo");
    QCOMPARE(sent.value("id", ""), std::string("p117"));
    const std::string text = sent.value("block_data", "");
    const Json data = Json::parse(text, nullptr, false);
    QVERIFY2(data.is_object() && data.contains("items"), text.c_str());
    QCOMPARE(data["items"].size(), size_t(3));
    QCOMPARE(data["items"][0].value("done", false), true);
    QCOMPARE(data["items"][1].value("text", ""), std::string("Write the notes"));
    QCOMPARE(data["items"][1].value("done", false), true);
    QCOMPARE(data["items"][2].value("done", true), false);
    j.screenshot(QStringLiteral("ticked"));
    // Still ticked once the wall has been reloaded.
    QVERIFY(reloadShown(j, kWall));
    QVERIFY(checkedOf(j.find("Write the notes")));
  }

  // The sheets a member card opens, "My posts" and the goal's records, while the live activity
  // reloads the feed (and so rebuilds the card) under them: they still show their records and
  // close by Escape and by a tap on the dimmed card above them.
  void sheetsOverReload_data() {
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("close");
    QTest::newRow("myPosts_escape") << "myPosts"
                                    << "escape";
    QTest::newRow("myPosts_tap") << "myPosts"
                                 << "tap";
    QTest::newRow("goalPeriod_escape") << "goalPeriod"
                                       << "escape";
  }
  void sheetsOverReload() {
    QFETCH(QString, sheet);
    QFETCH(QString, close);
    Journey j;
    QVERIFY(j.started());
    QVERIFY(j.waitShowing("Quarn Crew", 20000));
    QVERIFY(showMember(j, "linq", kOwnPictures));
    QString title;
    if (sheet == QLatin1String("myPosts")) {
      QVERIFY(j.tap("My posts"));
      title = QStringLiteral("My posts");
    } else {
      // The user's goal in the space becomes the card's record once the newer one is deleted.
      QVERIFY(j.tap("Delete"));
      QVERIFY(j.waitFor("Delete this record?"));
      QVERIFY(j.tap("Delete"));
      QVERIFY(j.waitForRequest("DELETE", "/api/v1/content/p124"));
      QVERIFY(j.waitUntil([&] { return !j.showing(kOwnPictures); }, "the record leaving", 15000));
      // (After the reload the pager may rest on another member's page while the user stays
      // selected; a tap on another member and back shows the user's card.)
      QVERIFY(showMember(j, "Ava Hart", "Frank Herbert"));
      QVERIFY(showMember(j, "linq", "Ship the desktop client"));
      QString chip;
      QVERIFY(j.waitUntil([&] { return !(chip = nameContaining(j, "Goal · until ")).isEmpty(); },
                          "the goal chip"));
      QVERIFY(j.tap(chip));
      title = QStringLiteral("What I logged along the way");
    }
    QVERIFY(j.waitFor(title));
    QVERIFY(j.waitForRequest("GET", "/api/v1/content/memos"));
    QVERIFY(reloadShown(j));
    QVERIFY(j.showing(title));
    j.screenshot(sheet + QStringLiteral("-reloaded"));
    if (close == QLatin1String("escape")) {
      j.key(Qt::Key_Escape);
    } else {
      // A press outside sooner than a double click's interval after the sheet opened counts as
      // the second click of the one that opened it, which the sheet ignores.
      QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval());
      j.tapAt(QPointF(j.window()->width() / 2.0, 40));
    }
    QVERIFY(j.waitUntil([&] { return j.findByObjectName("timelineSheet").isEmpty(); }, "closing the sheet"));
    QVERIFY(j.waitFor("My posts"));
  }

  // Deleting the user's own record through its confirmation, while the live activity reloads
  // the feed under the open dialog: "Delete" closes it, the stand-in gets the deletion and the
  // record leaves the card; "Cancel" closes it and leaves the record.
  void deleteOwnRecord_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("confirm");
    QTest::newRow("delete") << "en" << true;
    QTest::newRow("cancel") << "en" << false;
    QTest::newRow("delete_zh") << "zh" << true;
  }
  void deleteOwnRecord() {
    QFETCH(QString, language);
    QFETCH(bool, confirm);
    const Texts t = textsOf(language);
    Journey j({.language = language});
    QVERIFY(j.started());
    QVERIFY(j.waitShowing("Quarn Crew", 20000));
    QVERIFY(showMember(j, "linq", kOwnPictures));
    QVERIFY(j.tap(t.deleteRecord));
    QVERIFY(j.waitFor(t.deleteTitle));
    QVERIFY(reloadShown(j));
    QVERIFY(j.showing(t.deleteTitle));
    j.screenshot(language + QStringLiteral("-dialog"));
    // "Delete" reads in red (0xFA5151), "Cancel" in grey.
    const auto inks = [&](const QString& objectName) {
      const QList<QQuickItem*> found = j.findByObjectName(objectName);
      const QImage shown = j.grab();
      QList<QColor> out;
      if (found.isEmpty()) return out;
      const QRect r = (j.reachableRect(found.constFirst()).toRect().adjusted(2, 2, -2, -2));
      const qreal dpr = shown.devicePixelRatio();
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
          const QColor c = shown.pixelColor(QPoint(x, y) * dpr);
          if (c.lightness() < 200) out.append(c);
        }
      return out;
    };
    const auto reddish = [](const QColor& c) { return c.red() > 200 && c.green() < 130 && c.blue() < 130; };
    const QList<QColor> deleteInk = inks(QStringLiteral("deleteConfirm"));
    const QList<QColor> cancelInk = inks(QStringLiteral("deleteCancel"));
    QVERIFY(!deleteInk.isEmpty() && !cancelInk.isEmpty());
    QVERIFY2(std::count_if(deleteInk.begin(), deleteInk.end(), reddish) > deleteInk.size() / 2,
             qPrintable(deleteInk.constFirst().name()));
    QVERIFY(std::none_of(cancelInk.begin(), cancelInk.end(), reddish));

    QVERIFY(j.tap(confirm ? t.confirm : t.cancel));
    QVERIFY(j.waitGone(t.deleteTitle));
    if (confirm) {
      QVERIFY(j.waitForRequest("DELETE", "/api/v1/content/p124"));
      QVERIFY(j.waitUntil([&] { return !j.showing(kOwnPictures); }, "the record leaving", 15000));
      // The member's card shows their latest record left in the space.
      // (After the reload the pager may rest on another member's page while the user stays
      // selected; a tap on another member and back shows the user's card.)
      QVERIFY(showMember(j, "Ava Hart", "Frank Herbert"));
      QVERIFY(showMember(j, "linq", "Ship the desktop client"));
      QVERIFY(!j.showing(kOwnPictures));
    } else {
      QTest::qWait(1500);
      QVERIFY(j.requestsTo("DELETE", "/api/v1/content/").isEmpty());
      QVERIFY(j.showing(kOwnPictures));
    }
    j.screenshot(language + (confirm ? QStringLiteral("-deleted") : QStringLiteral("-kept")));
  }
};

QUARN_JOURNEY_MAIN(TestRecordJourneys)
#include "tst_journeys_records.moc"
