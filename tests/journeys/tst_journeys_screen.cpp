// Journeys of how the screens sit in the window: every route inside the card in both animation
// modes, nothing a user reads or taps under the floating controls, a feed reload that leaves
// the pager, the page's scroll position, the focus and the open sheets alone, and double clicks
// that open or close something.
#include "journey.h"

#include <QApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include <cmath>
#include <functional>

using namespace quarn::journey;

namespace {

QString describe(const QRectF& r) {
  return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The card inside the window frame, where every screen belongs.
QRectF cardRect(const Journey& j) {
  QQuickItem* body = only(j.findByObjectName(QStringLiteral("chromeBody")));
  return body ? body->mapRectToScene(QRectF(0, 0, body->width(), body->height())) : QRectF();
}

// The route pages on screen (items that name their route), each with its rectangle.
QStringList routePages(const Journey& j) {
  QStringList pages;
  walkItems(j.window()->contentItem(), [&](QQuickItem* i) {
    const QVariant path = i->property("routePath");
    if (!path.isValid() || !i->isVisible() || j.reachableRect(i).isEmpty()) return;
    pages << path.toString() + u' ' + describe(i->mapRectToScene(QRectF(0, 0, i->width(), i->height())));
  });
  return pages;
}

// The route `path` shows, laid out as large as the card (within half a pixel's rounding).
bool routeFits(Journey& j, const QString& path) {
  const QRectF card = cardRect(j);
  const auto fits = [&] {
    bool found = false;
    walkItems(j.window()->contentItem(), [&](QQuickItem* i) {
      if (i->property("routePath").toString() != path || j.reachableRect(i).isEmpty()) return;
      const QRectF r = i->mapRectToScene(QRectF(0, 0, i->width(), i->height()));
      found = found || (std::abs(r.width() - card.width()) <= 3 &&
                        std::abs(r.height() - card.height()) <= 3 && card.adjusted(-2, -2, 2, 2).contains(r));
    });
    return found;
  };
  if (j.waitUntil(fits, QStringLiteral("the route %1 as large as the card").arg(path), 5000)) return true;
  qWarning().noquote() << "journey: card" << describe(card) << "routes"
                       << routePages(j).join(QStringLiteral("; "));
  return false;
}

// The whole of `item` lies in the card and can be reached: nothing of it is cut off.
bool wholeInCard(Journey& j, const QString& name) {
  QQuickItem* item = j.find(name);
  if (!item) return j.waitFor(name) && wholeInCard(j, name);
  const QRectF full = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
  const QRectF reach = j.reachableRect(item);
  if (cardRect(j).contains(full) && reach == full) return true;
  qWarning().noquote() << "journey:" << name << "at" << describe(full) << "reachable" << describe(reach)
                       << "card" << describe(cardRect(j));
  return false;
}

QQuickItem* feedPager(const Journey& j) {
  return only(j.findByObjectName(QStringLiteral("feedPager")));
}

// The page (member card or wall page) of the pager on display.
QQuickItem* pageInView(const Journey& j, const QString& objectName) {
  for (QQuickItem* page : j.findByObjectName(objectName)) {
    const QRectF r = j.reachableRect(page);
    if (r.width() >= page->width() - 1) return page;
  }
  return nullptr;
}

// Everything on `page` that a user reads or taps and that shows now lies clear of `cover`; the
// first that does not is named in `fault`.
bool clearOf(const Journey& j, QQuickItem* page, const QRectF& cover, QString* fault) {
  bool clear = true;
  walkItems(page, [&](QQuickItem* i) {
    if (!clear || (Journey::nameOf(i).isEmpty() && Journey::textOf(i).isEmpty())) return;
    const QRectF r = j.reachableRect(i);
    if (r.isEmpty() || !r.intersects(cover)) return;
    clear = false;
    *fault = QStringLiteral("\"%1\" at %2 under %3")
                 .arg(Journey::nameOf(i).isEmpty() ? Journey::textOf(i) : Journey::nameOf(i), describe(r),
                      describe(cover));
  });
  return clear;
}

// Scrolls `page` from its top to its end by the wheel, checking at every step that nothing on it
// lies under `cover`; `atStep` runs at each step too.
bool sweepClearOf(Journey& j, QQuickItem* page, const QRectF& cover, QString* fault,
                  const std::function<bool()>& atStep = {}) {
  const QRectF r = j.reachableRect(page);
  const QPointF spot(r.left() + 40, r.center().y());
  for (int step = 0; step < 30; ++step) {
    QTest::qWait(80);  // the page has taken the wheel's step
    if (!clearOf(j, page, cover, fault)) return false;
    if (atStep && !atStep()) return false;
    const qreal before = page->property("contentY").toReal();
    j.wheelAt(spot, -1);
    QTest::qWait(80);
    if (page->property("contentY").toReal() == before) return true;
  }
  return true;
}

// Waits until `item` shows at the same place three looks in a row (a popup's entrance has ended).
bool atRest(Journey& j, QQuickItem* item) {
  QRectF last;
  int same = 0;
  return j.waitUntil(
      [&] {
        const QRectF now = j.reachableRect(item);
        same = !now.isEmpty() && now == last ? same + 1 : 0;
        last = now;
        QTest::qWait(60);
        return same >= 3;
      },
      QStringLiteral("the item at rest"));
}

QRectF tabRect(Journey& j) {
  QQuickItem* tab = only(j.findByObjectName(QStringLiteral("flipButton")));
  return tab ? j.reachableRect(tab) : QRectF();
}

// The window's focused item: its object and what a screen reader names it.
QString focusName(const Journey& j) {
  QQuickItem* f = j.window()->activeFocusItem();
  return f ? QString::fromLatin1(f->metaObject()->className()) + u' ' + Journey::nameOf(f) : QString();
}

}  // namespace

class TestScreenJourneys : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // Every route fills the card and no more, with animation mode on (comments on the flip's back
  // face) and off (the route "/comment"): the comment screen's title is centred, its close
  // button, input and "Post" lie wholly in the card, and a comment is posted from it.
  void routesFitTheCard_data() {
    QTest::addColumn<bool>("animation");
    QTest::newRow("animated") << true;
    QTest::newRow("still") << false;
  }
  void routesFitTheCard() {
    QFETCH(bool, animation);
    Journey j({.animation = animation});
    QVERIFY(j.started());
    QVERIFY(j.waitShowing(QStringLiteral("Quarn Crew"), 20000));
    QVERIFY(routeFits(j, QStringLiteral("/home")));
    QVERIFY(showMember(j, QStringLiteral("Ava Hart"), QStringLiteral("Frank Herbert")));

    QVERIFY(j.tap(QStringLiteral("Comments")));
    QVERIFY(j.waitFor(QStringLiteral("Add a comment...")));
    QVERIFY(j.waitFor(animation ? QStringLiteral("Back to the record") : QStringLiteral("Back")));
    QQuickItem* page = nullptr;
    QVERIFY(j.waitUntil([&] { return (page = only(j.findByObjectName(QStringLiteral("commentPage")))); },
                        QStringLiteral("one comment screen")));
    const QRectF card = cardRect(j);
    QVERIFY(j.waitUntil(
        [&] {
          const QRectF r = page->mapRectToScene(QRectF(0, 0, page->width(), page->height()));
          return std::abs(r.width() - card.width()) <= 3 && std::abs(r.height() - card.height()) <= 3;
        },
        QStringLiteral("the comment screen as large as the card")));
    if (!animation) QVERIFY(routeFits(j, QStringLiteral("/comment")));
    QVERIFY(wholeInCard(j, QStringLiteral("Close")));
    QVERIFY(wholeInCard(j, QStringLiteral("Post")));
    QVERIFY(wholeInCard(j, QStringLiteral("Add a comment...")));
    QQuickItem* title = nullptr;
    for (QQuickItem* i : j.findAll(QStringLiteral("Comments"))) {
      if (isWithin(i, page)) title = i;
    }
    QVERIFY(title);
    const qreal titleCentre = j.reachableRect(title).center().x();
    QVERIFY2(std::abs(titleCentre - card.center().x()) <= 2,
             qPrintable(
                 QStringLiteral("title centred at %1, card at %2").arg(titleCentre).arg(card.center().x())));
    j.screenshot(animation ? QStringLiteral("comments-animated") : QStringLiteral("comments-still"));

    const QString text = QStringLiteral("Fits the card");
    QVERIFY(j.tap(QStringLiteral("Add a comment...")));
    j.typeText(text);
    QVERIFY(j.tap(QStringLiteral("Post")));
    QVERIFY(j.waitForRequest("POST", "/api/v1/comment"));
    QCOMPARE(QString::fromStdString(lastBody(j, "POST", "/api/v1/comment").value("comment", "")), text);
    QVERIFY(j.waitFor(text));
    QVERIFY(j.tap(animation ? QStringLiteral("Back to the record") : QStringLiteral("Back")));
    QVERIFY(j.waitGone(QStringLiteral("Add a comment...")));

    // The settings and their sub-screen.
    QVERIFY(j.tap(QStringLiteral("Quarn Crew"), 10000));
    QVERIFY(j.tap(QStringLiteral("Settings")));
    QVERIFY(j.waitFor(QStringLiteral("Theme Purple")));
    QVERIFY(j.waitGone(QStringLiteral("Quarn Crew")));
    QVERIFY(routeFits(j, QStringLiteral("/setting")));
    j.screenshot(animation ? QStringLiteral("settings-animated") : QStringLiteral("settings-still"));
    QVERIFY(j.tap(QStringLiteral("Connect AI assistant")));
    QVERIFY(j.waitFor(QStringLiteral("Publish footprints to")));
    QVERIFY(j.waitGone(QStringLiteral("Theme Purple")));
    QVERIFY(routeFits(j, QStringLiteral("/setting/ai")));
  }

  // The comments tab floats over the record's right edge: nothing of the record that a user
  // reads or taps lies under it, at any scroll position (the own record's "Delete" among them:
  // a tap at its centre asks to delete, it does not open the comments), "Progress 48%", the
  // vote's percentages and, in Chinese, the book's name and author.
  void tabCoversNothing_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("text");
    QTest::newRow("ownRecord") << "en"
                               << "linq"
                               << "Shipped the viewer";
    QTest::newRow("book") << "en"
                          << "Ava Hart"
                          << "Progress";
    QTest::newRow("vote") << "en"
                          << "Sam Reed"
                          << "Team lunch on Friday: where?";
    QTest::newRow("book_zh") << "zh"
                             << "Ava Hart"
                             << "Frank Herbert";
  }
  void tabCoversNothing() {
    QFETCH(QString, language);
    QFETCH(QString, member);
    QFETCH(QString, text);
    Journey j({.language = language});
    QVERIFY(j.started());
    QVERIFY(j.waitShowing(QStringLiteral("Quarn Crew"), 20000));
    QVERIFY(showMember(j, member, text));
    if (member == QLatin1String("Sam Reed")) {
      // The percentages show once the user has voted.
      QVERIFY(j.tap(QStringLiteral("Dumplings")));
      QVERIFY(j.waitForRequest("POST", "/api/v1/vote"));
      QVERIFY(j.waitShowing(QStringLiteral("%")));
    }
    QVERIFY(j.waitUntil([&] { return !tabRect(j).isEmpty(); }, QStringLiteral("the comments tab")));
    const QRectF tab = tabRect(j);
    QQuickItem* page = pageInView(j, QStringLiteral("memberCard"));
    QVERIFY(page);
    j.screenshot(language + u'-' + member);

    // The own record's "Delete", tapped where it shows once it has come level with the tab.
    bool deleteTapped = false;
    const auto tapDeleteLevelWithTab = [&] {
      if (member != QLatin1String("linq") || deleteTapped) return true;
      QQuickItem* bin = j.find(QStringLiteral("Delete"));
      const QRectF r = bin ? j.reachableRect(bin) : QRectF();
      if (r.isEmpty() || r.bottom() < tab.top() - 20) return true;
      deleteTapped = true;
      j.screenshot(QStringLiteral("delete-level"));
      j.tapAt(r.center());
      if (!j.waitFor(QStringLiteral("Delete this record?"), 3000)) return false;
      return j.tap(QStringLiteral("Cancel")) && j.waitGone(QStringLiteral("Delete this record?"));
    };
    QString fault;
    QVERIFY2(sweepClearOf(j, page, tab, &fault, tapDeleteLevelWithTab), qPrintable(fault));
    QVERIFY(!j.showing(QStringLiteral("Add a comment...")));
    j.screenshot(language + u'-' + member + QStringLiteral("-end"));
    if (member == QLatin1String("linq")) {
      // The page's end: the bin showed at some step.
      QVERIFY2(deleteTapped || j.find(QStringLiteral("Delete")), "no step showed the bin");
      if (!deleteTapped) {
        QVERIFY(j.tap(QStringLiteral("Delete")));
        QVERIFY(j.waitFor(QStringLiteral("Delete this record?"), 3000));
        QVERIFY(j.tap(QStringLiteral("Cancel")));
      }
    }
    QVERIFY(j.requestsTo("DELETE", "/api/v1/content/").isEmpty());
  }

  // On the comment screen the floating controls cover none of the user's own bins: the flip tab
  // (animation mode on) and the "1/1 new" capsule; each bin, tapped at its centre, asks to
  // delete its comment or reply.
  void commentControlsCoverNothing_data() {
    QTest::addColumn<bool>("animation");
    QTest::newRow("animated") << true;
    QTest::newRow("still") << false;
  }
  void commentControlsCoverNothing() {
    QFETCH(bool, animation);
    const QString back = animation ? QStringLiteral("Back to the record") : QStringLiteral("Back");
    Journey j({.animation = animation});
    QVERIFY(j.started());
    QVERIFY(j.waitShowing(QStringLiteral("Quarn Crew"), 20000));
    QVERIFY(showMember(j, QStringLiteral("Ava Hart"), QStringLiteral("Frank Herbert")));
    QVERIFY(j.tap(QStringLiteral("Comments")));
    QVERIFY(j.waitFor(QStringLiteral("Add a comment...")));
    // An own comment.
    const QString mine = QStringLiteral("A comment of mine with a bin");
    QVERIFY(j.tap(QStringLiteral("Add a comment...")));
    j.typeText(mine);
    QVERIFY(j.tap(QStringLiteral("Post")));
    QVERIFY(j.waitFor(mine));
    QVERIFY(j.tap(back));
    QVERIFY(j.waitGone(QStringLiteral("Add a comment...")));

    // A teammate comments meanwhile (the live activity): the comments open again with "1/1 new"
    // over the list.
    QVERIFY(j.control("POST", "/standin/replies/now"));
    QDeadlineTimer waiting(30000);
    for (;;) {
      QVERIFY(j.tap(QStringLiteral("Comments"), 10000));
      QVERIFY(j.waitFor(QStringLiteral("Add a comment...")));
      if (j.waitUntil([&] { return j.showing(QStringLiteral(" new")); },
                      QStringLiteral("the new-comment capsule"), 3000))
        break;
      QVERIFY2(!waiting.hasExpired(), "no teammate commented");
      QVERIFY(j.tap(back));
      QVERIFY(j.waitGone(QStringLiteral("Add a comment...")));
      QVERIFY(j.waitFrames(30));
    }
    QQuickItem* list = only(j.findByObjectName(QStringLiteral("commentList")));
    QVERIFY(list);
    const auto listAtRest = [&] {
      return j.waitUntil(
          [&] {
            const qreal y = list->property("contentY").toReal();
            QTest::qWait(400);
            return !list->property("moving").toBool() && list->property("contentY").toReal() == y;
          },
          QStringLiteral("the list at rest"));
    };
    QVERIFY(listAtRest());
    // And a reply of the user's own in that thread.
    QQuickItem* ownBin = nullptr;
    QVERIFY(j.waitUntil([&] { return (ownBin = j.find(QStringLiteral("Delete this comment"))); },
                        QStringLiteral("the own comment's bin")));
    QVERIFY(j.tapItem(nearest(j, QStringLiteral("Reply"), ownBin)));
    const QString answer = QStringLiteral("And a reply of mine");
    j.typeText(answer);
    QVERIFY(j.tap(QStringLiteral("Post")));
    QVERIFY(j.waitFor(answer));
    QVERIFY(listAtRest());
    j.screenshot(animation ? QStringLiteral("animated") : QStringLiteral("still"));

    QList<QRectF> covers;
    covers << j.reachableRect(only(j.findByObjectName(QStringLiteral("newCapsule"))));
    if (animation) covers << j.reachableRect(j.find(back));
    QVERIFY(!covers.constFirst().isEmpty());
    // The list moved by the finger a little at a time, top to end: no own bin under a cover.
    const auto binsClear = [&](QString* fault) {
      for (const QString& name :
           {QStringLiteral("Delete this comment"), QStringLiteral("Delete this reply")}) {
        for (QQuickItem* bin : j.findAll(name)) {
          const QRectF r = j.reachableRect(bin);
          for (const QRectF& cover : covers) {
            if (!r.intersects(cover)) continue;
            *fault = name + u' ' + describe(r) + QStringLiteral(" under ") + describe(cover);
            return false;
          }
        }
      }
      return true;
    };
    const QRectF area = j.reachableRect(list);
    for (int step = 0; step < 25; ++step) {
      QString fault;
      QVERIFY2(binsClear(&fault), qPrintable(fault));
      const qreal before = list->property("contentY").toReal();
      const QPoint from(int(area.left() + 30), int(area.center().y()));
      QTest::mousePress(j.window(), Qt::LeftButton, {}, from);
      for (int dy = 6; dy <= 30; dy += 6) QTest::mouseMove(j.window(), from - QPoint(0, dy), 16);
      QTest::mouseMove(j.window(), from - QPoint(0, 30), 200);  // held still: no flick
      QTest::mouseRelease(j.window(), Qt::LeftButton, {}, from - QPoint(0, 30), 16);
      QVERIFY(listAtRest());
      if (list->property("contentY").toReal() == before) break;
    }
    j.screenshot(animation ? QStringLiteral("animated-end") : QStringLiteral("still-end"));

    // Each bin, tapped at its centre, asks to delete its comment.
    for (const QString& name : {QStringLiteral("Delete this comment"), QStringLiteral("Delete this reply")}) {
      QQuickItem* bin = j.find(name);
      if (!bin) continue;
      j.tapAt(j.reachableRect(bin).center());
      QVERIFY(j.waitUntil([&] { return j.showing(QStringLiteral("won't be able to see this")); },
                          name + QStringLiteral(" asking"), 3000));
      QVERIFY(j.tap(QStringLiteral("Cancel")));
      QVERIFY(j.waitUntil([&] { return !j.showing(QStringLiteral("won't be able to see this")); },
                          QStringLiteral("the question closed")));
    }
    QVERIFY(j.find(QStringLiteral("Add a comment...")));
    QVERIFY(j.requestsTo("DELETE", "/api/v1/comment").isEmpty());
  }

  // The matter bar's "N people …" is a target as wide as its text.
  void matterCountIsItsText() {
    Journey j;
    QVERIFY(j.started());
    QVERIFY(j.waitShowing(QStringLiteral("Quarn Crew"), 20000));
    QVERIFY(showMember(j, QStringLiteral("Momo"), QStringLiteral("Run 5 km every morning")));
    QQuickItem* count = nullptr;
    QVERIFY(j.waitUntil([&] { return (count = only(j.findByObjectName(QStringLiteral("matterCountText")))); },
                        QStringLiteral("the matter bar's count")));
    QVERIFY(!Journey::textOf(count).isEmpty());
    QQuickItem* target = only(j.findByObjectName(QStringLiteral("matterCount")));
    QVERIFY(target);
    const QRectF text = count->mapRectToScene(QRectF(0, 0, count->implicitWidth(), count->height()));
    const QRectF hit = j.reachableRect(target);
    QVERIFY2(hit.contains(text), qPrintable(describe(text) + QStringLiteral(" outside ") + describe(hit)));
    // A tap on the text's last words opens the matter sheet.
    j.tapAt(QPointF(text.right() - 6, text.center().y()));
    QVERIFY(j.waitUntil([&] { return j.findByObjectName(QStringLiteral("matterSheetHeader")).size() == 1; },
                        QStringLiteral("the matter sheet")));
    QVERIFY(j.waitFor(QStringLiteral("Run 5 km every morning")));
    j.screenshot(QStringLiteral("sheet"));
  }

  // A feed reload while the user is on a member's page further along, scrolled down, with the
  // focus on a control of the record: the pager stays on that page all along (not back to the
  // first and sliding back), the page keeps its scroll position and the control its focus; the
  // user goes on turning pages.
  void reloadKeepsThePage_data() {
    QTest::addColumn<bool>("animation");
    QTest::newRow("animated") << true;
    QTest::newRow("still") << false;
  }
  void reloadKeepsThePage() {
    QFETCH(bool, animation);
    Journey j({.animation = animation});
    QVERIFY(j.started());
    QVERIFY(j.waitShowing(QStringLiteral("Quarn Crew"), 20000));
    QVERIFY(showMember(j, QStringLiteral("Sam Reed"), QStringLiteral("Team lunch on Friday: where?")));
    QQuickItem* pager = feedPager(j);
    QQuickItem* page = pageInView(j, QStringLiteral("memberCard"));
    QVERIFY(pager && page);
    const qreal pageX = pager->property("contentX").toReal();
    QVERIFY(pageX > 0);
    // The focus on one of the vote's options (a click on it votes and focuses it).
    QVERIFY(j.tap(QStringLiteral("Hotpot")));
    QVERIFY(j.waitForRequest("POST", "/api/v1/vote"));
    QQuickItem* focused = j.window()->activeFocusItem();
    QVERIFY2(focused && isWithin(focused, page), qPrintable(focusName(j)));
    const QString focusedName = focusName(j);
    // Scrolled down a notch.
    const QRectF r = j.reachableRect(page);
    j.wheelAt(QPointF(r.left() + 40, r.center().y()), -1);
    QVERIFY(j.waitUntil([&] { return page->property("contentY").toReal() > 0; },
                        QStringLiteral("the page scrolled")));
    QTest::qWait(200);
    const qreal scrolledWithFocus = page->property("contentY").toReal();

    // Every frame drawn during the reload shows the same page.
    QList<qreal> seen;
    const QMetaObject::Connection watching =
        QObject::connect(j.window(), &QQuickWindow::frameSwapped, pager,
                         [&] { seen << pager->property("contentX").toReal(); });
    QVERIFY(j.selfSync());
    QObject::disconnect(watching);
    for (qreal x : seen)
      QVERIFY2(x == pageX,
               qPrintable(QStringLiteral("a frame showed the pager at %1, not %2").arg(x).arg(pageX)));
    QVERIFY(j.showing(QStringLiteral("Team lunch on Friday: where?")));
    QCOMPARE(pageInView(j, QStringLiteral("memberCard")), page);
    QCOMPARE(page->property("contentY").toReal(), scrolledWithFocus);
    QVERIFY2(j.window()->activeFocusItem() == focused && focused->hasActiveFocus(),
             qPrintable(QStringLiteral("focus on %1, was %2").arg(focusName(j), focusedName)));
    j.screenshot(animation ? QStringLiteral("reloaded-animated") : QStringLiteral("reloaded-still"));

    // And on: a swipe turns to the previous member.
    QVERIFY(j.swipe(pager, 300, 0));
    QVERIFY(j.waitShowing(QStringLiteral("Sketch something every day this month")));
  }

  // A matter's sheet opened from a record's matter bar, while a reload rebuilds the page under
  // it (its author posted again meanwhile, from another device): the sheet still shows its
  // header, and its vote and its wrap-up still reach the service.
  void matterSheetOverReload_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("vote") << "vote";
    QTest::newRow("wrapUp") << "wrapUp";
  }
  void matterSheetOverReload() {
    QFETCH(QString, way);
    const bool vote = way == QLatin1String("vote");
    Journey j;
    QVERIFY(j.started());
    QVERIFY(j.waitShowing(QStringLiteral("Quarn Crew"), 20000));
    const QString title =
        vote ? QStringLiteral("Team lunch on Friday: where?") : QStringLiteral("Paint the meeting room");
    if (vote) {
      QVERIFY(showMember(j, QStringLiteral("Sam Reed"), title));
    } else {
      // A matter of the user's own, started from the composer: their latest record.
      QVERIFY(postSharedMatter(j, title));
      QVERIFY(j.waitGone(QStringLiteral("Cancel")));
      QVERIFY(showMember(j, QStringLiteral("linq"), title));
    }
    QQuickItem* count = nullptr;
    QVERIFY(j.waitUntil(
        [&] {
          for (QQuickItem* c : j.findByObjectName(QStringLiteral("matterCount"))) {
            if (j.reachableRect(c).width() >= c->width() - 1) count = c;
          }
          return count != nullptr;
        },
        QStringLiteral("the matter bar")));
    QVERIFY(j.tapItem(count));
    QVERIFY(j.waitUntil([&] { return j.findByObjectName(QStringLiteral("matterSheetHeader")).size() == 1; },
                        QStringLiteral("the matter sheet")));
    QVERIFY(j.waitShowing(vote ? QStringLiteral("Tap an option above to vote") : QStringLiteral("Wrap up")));

    // The author posts from another device; the reload brings the new record.
    const Json post{
        {"user_id", vote ? "1005" : "1001"}, {"team_id", "t1"}, {"content", "Posted from the phone"}};
    QVERIFY(j.control("POST", "/standin/records/now", post));
    QVERIFY(j.selfSync());
    QVERIFY(j.waitFrames(4));
    j.screenshot(way + QStringLiteral("-reloaded"));
    QVERIFY(j.findByObjectName(QStringLiteral("matterSheetHeader")).size() == 1);
    if (vote) {
      QVERIFY(j.waitShowing(QStringLiteral("Tap an option above to vote"), 3000));
      QVERIFY(j.tap(QStringLiteral("Noodles")));
      QVERIFY(j.waitForRequest("POST", "/api/v1/vote"));
      QCOMPARE(lastBody(j, "POST", "/api/v1/vote").value("option_key", ""), std::string("o1"));
      QCOMPARE(lastBody(j, "POST", "/api/v1/vote").value("content_id", ""), std::string("r104"));
      j.key(Qt::Key_Escape);
    } else {
      QVERIFY(j.tap(QStringLiteral("Wrap up"), 3000));
      QVERIFY(j.waitShowing(QStringLiteral("Wrap it up?")));
      QVERIFY(j.tap(QStringLiteral("Wrap up")));  // the dialog's
      QVERIFY(j.waitForRequest("POST", "/api/v1/content/matter-close"));
    }
    QVERIFY(j.waitUntil([&] { return j.findByObjectName(QStringLiteral("timelineSheet")).isEmpty(); },
                        QStringLiteral("the sheet closing")));
  }

  // A double click on a control that closes or replaces something: the control that comes under
  // the pointer ignores the second click. The viewer's × leaves the window shown; "+" leaves the
  // composer open and posts nothing.
  void doubleClickStaysPut_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("control");
    QTest::newRow("viewerClose") << "en"
                                 << "viewerClose";
    QTest::newRow("compose") << "en"
                             << "compose";
    QTest::newRow("compose_zh") << "zh"
                                << "compose";
  }
  void doubleClickStaysPut() {
    QFETCH(QString, language);
    QFETCH(QString, control);
    const bool zh = language == QLatin1String("zh");
    Journey j({.language = language});
    QVERIFY(j.started());
    QVERIFY(j.waitShowing(QStringLiteral("Quarn Crew"), 20000));
    if (control == QLatin1String("viewerClose")) {
      QVERIFY(showMember(j, QStringLiteral("linq"), QStringLiteral("Shipped the viewer")));
      QVERIFY(j.tap(QStringLiteral("Picture 1")));
      QVERIFY(j.waitFor(QStringLiteral("1 / 3")));
      QQuickItem* close = nullptr;
      QVERIFY(j.waitUntil([&] { return (close = only(j.findByObjectName(QStringLiteral("viewerClose")))); },
                          QStringLiteral("the viewer's close button")));
      QVERIFY(atRest(j, close));
      j.doubleClickAt(j.reachableRect(close).center());
      QVERIFY(j.waitUntil([&] { return j.findByObjectName(QStringLiteral("viewerPager")).isEmpty(); },
                          QStringLiteral("the viewer closed")));
      QVERIFY2(j.window()->isVisible(), "the second click hid the window");
      QVERIFY(j.waitFrames(2));
      QVERIFY(j.showing(QStringLiteral("Shipped the viewer")));
    } else {
      QQuickItem* plus = nullptr;
      QVERIFY(j.waitUntil(
          [&] { return (plus = j.find(zh ? QStringLiteral("写记录") : QStringLiteral("New record"))); },
          QStringLiteral("the compose button")));
      j.doubleClickAt(j.reachableRect(plus).center());
      QVERIFY(j.waitFor(zh ? QStringLiteral("发布") : QStringLiteral("Post")));
      QVERIFY(j.waitFrames(4));
      QVERIFY2(!j.showing(zh ? QStringLiteral("写点什么再发吧")
                             : QStringLiteral("Write something before posting")),
               "the second click posted");
      QVERIFY2(j.find(zh ? QStringLiteral("取消") : QStringLiteral("Cancel")),
               "the second click closed the composer");
      j.screenshot(language + QStringLiteral("-composing"));
    }
  }

  // The wheel zooms the viewer's picture about the pointer: the point under it stays there, notch
  // after notch, up to the largest zoom.
  void viewerZoomsAboutThePointer() {
    Journey j;
    QVERIFY(j.started());
    QVERIFY(j.waitShowing(QStringLiteral("Quarn Crew"), 20000));
    QVERIFY(showMember(j, QStringLiteral("linq"), QStringLiteral("Shipped the viewer")));
    QVERIFY(j.tap(QStringLiteral("Picture 1")));
    QVERIFY(j.waitFor(QStringLiteral("1 / 3")));
    QQuickItem* image = nullptr;
    QQuickItem* pager = nullptr;
    QVERIFY(j.waitUntil(
        [&] {
          pager = only(j.findByObjectName(QStringLiteral("viewerPager")));
          for (QQuickItem* i : j.findByObjectName(QStringLiteral("viewerImage"))) {
            if (pager && j.reachableRect(i).intersects(j.reachableRect(pager))) image = i;
          }
          return image != nullptr && image->property("status").toInt() == 1;
        },
        QStringLiteral("the picture shown")));
    QVERIFY(atRest(j, image));
    const QRectF box = j.reachableRect(pager);
    // Left of the middle and above it: a point that drifts as soon as the zoom forgets the pan.
    const QPointF at(box.left() + box.width() * 0.3, box.top() + box.height() * 0.4);
    const QPointF onPicture = image->mapFromScene(at);
    const QPointF share(onPicture.x() / image->width(), onPicture.y() / image->height());
    for (int notch = 1; notch <= 9; ++notch) {
      j.wheelAt(at, 1);
      QVERIFY(j.waitFrames(1));
      const QPointF now = image->mapToScene(QPointF(share.x() * image->width(), share.y() * image->height()));
      QVERIFY2((now - at).manhattanLength() <= 2,
               qPrintable(QStringLiteral("notch %1: the point went from %2,%3 to %4,%5")
                              .arg(notch)
                              .arg(at.x())
                              .arg(at.y())
                              .arg(now.x())
                              .arg(now.y())));
    }
    QVERIFY(image->width() > box.width() * 3.5);
    j.screenshot(QStringLiteral("zoomed"));
  }
};

QUARN_JOURNEY_MAIN(TestScreenJourneys)
#include "tst_journeys_screen.moc"
