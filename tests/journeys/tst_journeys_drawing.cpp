// Journeys of how the screens draw: the turn to the comments frame by frame.
#include "journey.h"

#include <QtCore/private/qabstractanimation_p.h>

#include <QApplication>
#include <QQuickItem>
#include <QQuickWindow>

using namespace quarn::journey;

namespace {

QColor pixelAt(const QImage& image, const QPointF& at) {
  const QPoint p = (at * image.devicePixelRatio()).toPoint();
  return image.rect().contains(p) ? image.pixelColor(p) : QColor();
}

// The item named `objectName` anywhere in the scene, reachable or not (a page mid-turn takes no input).
QQuickItem* itemNamed(QQuickItem* root, const QString& objectName) {
  if (!root) return nullptr;
  if (root->objectName() == objectName && root->isVisible()) return root;
  for (QQuickItem* child : root->childItems())
    if (QQuickItem* found = itemNamed(child, objectName)) return found;
  return nullptr;
}

bool near(const QColor& a, const QColor& b, int tolerance) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

// Pixels of the colour emoji's yellow face inside the reachable part of `item`.
int yellowPixels(const Journey& j, QQuickItem* item) {
  const QImage shown = j.grab();
  const QRect r = j.reachableRect(item).toRect();
  int count = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QColor c = pixelAt(shown, QPointF(x, y));
      if (c.hsvHue() >= 30 && c.hsvHue() <= 65 && c.hsvSaturation() > 120 && c.value() > 120) ++count;
    }
  return count;
}

// Animations run this many times slower while it lives, so that a loaded machine still samples
// several frames of a quarter-second turn (the grabs between samples take tens of ms there).
class SlowAnimations {
 public:
  explicit SlowAnimations(qreal factor) {
    QUnifiedTimer* timer = QUnifiedTimer::instance(true);
    timer->setSlowdownFactor(factor);
    timer->setSlowModeEnabled(true);
  }
  ~SlowAnimations() { QUnifiedTimer::instance(true)->setSlowModeEnabled(false); }
  SlowAnimations(const SlowAnimations&) = delete;
  SlowAnimations& operator=(const SlowAnimations&) = delete;
};

}  // namespace

class TestDrawingJourneys : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // With animation mode on, "Comments" turns the page like a card: frames of the main page
  // turning away and of the comment screen turning in show on the way, and the comment screen's
  // "Post" keeps its full colour through the turn (it is not pale while the page cannot be used).
  void turnToTheComments() {
    Journey j;
    QVERIFY(j.started());
    QVERIFY(j.waitShowing(QStringLiteral("Quarn Crew"), 20000));
    QVERIFY(j.waitFor(QStringLiteral("Comments")));
    auto* flip = itemNamed(j.window()->contentItem(), QStringLiteral("pageFlip"));
    QVERIFY(flip);
    QObject* state = flip->property("flipState").value<QObject*>();
    QVERIFY(state);
    // A point on the card near its left edge: the turning card leaves it.
    const QPointF edge(40, j.window()->height() / 2.0);
    const QColor atRest = pixelAt(j.grab(), edge);

    struct Frame {
      bool front;
      QImage image;
    };
    QList<Frame> turning;
    const SlowAnimations slow(8);
    QVERIFY(j.tap(QStringLiteral("Comments")));
    QDeadlineTimer deadline(10000);
    bool turned = false;
    while (!deadline.hasExpired()) {
      const QImage image = j.grab();
      const double value = state->property("value").toDouble();
      if (value != 0 && !near(pixelAt(image, edge), atRest, 6))
        turning.append({state->property("showsFront").toBool(), image});
      if (value == 0 && !state->property("frontUp").toBool()) {
        turned = true;
        break;
      }
      QTest::qWait(5);
    }
    QVERIFY2(turned, "the turn did not end with the comment screen up");
    QVERIFY(j.waitFor(QStringLiteral("Add a comment...")));
    const qsizetype front =
        std::count_if(turning.begin(), turning.end(), [](const Frame& f) { return f.front; });
    const qsizetype back = turning.size() - front;
    qInfo("turning frames: %lld of the main page, %lld of the comment screen", qint64(front), qint64(back));
    QVERIFY2(front >= 2 && back >= 2,
             qPrintable(QStringLiteral("turning frames: %1 of the main page, %2 of the comment screen")
                            .arg(front)
                            .arg(back)));
    // A frame from the middle of each half, to look at.
    turning[front / 2].image.save(QStringLiteral(QUARN_JOURNEY_SHOTS "/turnToTheComments-front-turning.png"));
    turning[front + back / 2].image.save(
        QStringLiteral(QUARN_JOURNEY_SHOTS "/turnToTheComments-back-turning.png"));

    // "Post" at rest, then in the late frames of the turn (the card nearly flat again).
    auto* post = itemNamed(j.window()->contentItem(), QStringLiteral("postButton"));
    QVERIFY(post);
    const QColor postAtRest = pixelAt(j.grab(), post->mapToScene(QPointF(8, post->height() / 2)));
    j.screenshot(QStringLiteral("comments"));
    QVERIFY(j.tap(QStringLiteral("Back to the record")));
    QVERIFY(j.waitUntil(
        [&] { return state->property("frontUp").toBool() && state->property("value").toDouble() == 0; },
        "the turn back"));
    // Once more, watching "Post" while the comment screen turns in.
    QList<QColor> postTurning;
    QVERIFY(j.tap(QStringLiteral("Comments")));
    deadline = QDeadlineTimer(10000);
    while (!deadline.hasExpired()) {
      const double value = state->property("value").toDouble();
      if (value > 0.8 && value < 1) {
        auto* shownPost = itemNamed(j.window()->contentItem(), QStringLiteral("postButton"));
        if (shownPost)
          postTurning.append(pixelAt(j.grab(), shownPost->mapToScene(QPointF(8, shownPost->height() / 2))));
      }
      if (value == 0 && !state->property("frontUp").toBool()) break;
      QTest::qWait(5);
    }
    QVERIFY(!postTurning.isEmpty());
    for (const QColor& c : postTurning)
      QVERIFY2(near(c, postAtRest, 24), qPrintable(c.name() + " against " + postAtRest.name()));
  }

  // An emoji picked into the comment field draws in colour there; "Post" sends it and closes
  // the emoji panel.
  void emojiInTheComments_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("en") << "en";
    QTest::newRow("zh") << "zh";
  }
  void emojiInTheComments() {
    QFETCH(QString, language);
    const bool zh = language == QLatin1String("zh");
    Journey j({.language = language});
    QVERIFY(j.started());
    QVERIFY(j.waitShowing(QStringLiteral("Quarn Crew"), 20000));
    QVERIFY(j.tap(zh ? QStringLiteral("评论") : QStringLiteral("Comments"), 10000));
    const QString hint = zh ? QStringLiteral("发表评论...") : QStringLiteral("Add a comment...");
    QVERIFY(j.waitFor(hint));
    QVERIFY(j.tap(hint));
    j.typeText(QStringLiteral("Nice "));
    QVERIFY(j.tap(zh ? QStringLiteral("表情") : QStringLiteral("Emoji")));
    QVERIFY(j.tap(QStringLiteral("😍")));
    QQuickItem* input = itemNamed(j.window()->contentItem(), QStringLiteral("commentInput"));
    QVERIFY(input);
    QVERIFY(j.waitUntil([&] { return Journey::textOf(input) == QStringLiteral("Nice 😍"); },
                        "the emoji in the field"));
    j.screenshot(language + "-field");
    QVERIFY2(yellowPixels(j, input) > 20, "the emoji in the comment field is not in colour");
    QVERIFY(!j.findByObjectName(QStringLiteral("emojiPanel")).isEmpty());

    QVERIFY(j.tap(zh ? QStringLiteral("发表") : QStringLiteral("Post")));
    QVERIFY(j.waitForRequest("POST", "/api/v1/comment"));
    QVERIFY(j.waitUntil([&] { return Journey::textOf(input).isEmpty(); }, "the field emptied"));
    QVERIFY(j.waitUntil([&] { return j.findByObjectName(QStringLiteral("emojiPanel")).isEmpty(); },
                        "the emoji panel closing"));
    j.screenshot(language + "-posted");
  }

  // The second start shows at once what the first one saw: the group chips above the feed and
  // the user's own avatar, while the service has not yet answered for either (it is held back).
  void startShowsWhatTheLastRunSaw() {
    QRectF recordAfter;
    {
      Journey first;
      QVERIFY(first.started());
      QVERIFY(first.waitShowing(QStringLiteral("Quarn Crew"), 20000));
      QVERIFY(first.waitFor(QStringLiteral("Design")));
      QVERIFY(first.waitForRequest("GET", "/api/v1/user/me"));
      QVERIFY(first.waitUntil([&] { return !first.findByObjectName(QStringLiteral("recordText")).isEmpty(); },
                              "the record's text"));
      recordAfter = first.reachableRect(first.findByObjectName(QStringLiteral("recordText")).constFirst());
      first.screenshot(QStringLiteral("first-run"));
      // The first run's answers are on disk before it ends.
      QTest::qWait(500);
    }
    Journey again({.standinArgs = {"--hold", "GET:/api/v1/user/me", "--hold", "GET:/api/v1/user/groups",
                                   "--hold", "GET:/api/v1/team/detail"}});
    QVERIFY(again.started());
    const QImage firstFrame = again.grab();
    firstFrame.save(QStringLiteral(QUARN_JOURNEY_SHOTS "/startShowsWhatTheLastRunSaw-first-frame.png"));
    QList<QQuickItem*> texts = again.findByObjectName(QStringLiteral("recordText"));
    QVERIFY(!texts.isEmpty());
    // The record sits where it will stay (the chips' bar is there from the start).
    QCOMPARE(again.reachableRect(texts.constFirst()).top(), recordAfter.top());
    QVERIFY(again.find(QStringLiteral("Design")));
    QVERIFY(again.find(QStringLiteral("Backend")));
    // The user's own avatar shows the user's letter, not the one of the record's author name.
    QVERIFY(!again.find(QStringLiteral("l")));
    again.screenshot(QStringLiteral("second-run"));
  }
};

QUARN_JOURNEY_MAIN(TestDrawingJourneys)
#include "tst_journeys_drawing.moc"
