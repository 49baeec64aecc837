// Journeys of the shared side of a space: comments on a record, the partner bell and its jump,
// shared matters, votes and a focus session together.
#include "journey.h"

#include <QApplication>
#include <QQuickItem>
#include <QQuickWindow>

using namespace quarn::journey;

namespace {

bool waitNameContaining(const Journey& j, const QString& part, QString* found, int ms = 15000) {
  QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired()) {
    *found = nameContaining(j, part);
    if (!found->isEmpty()) return true;
    QTest::qWait(50);
  }
  qWarning().noquote() << "journey: nothing on screen contains" << part
                       << "\n  on screen:" << j.namesOnScreen().join(QStringLiteral(" | "));
  return false;
}

// Waits until `list` has stopped moving and changing for a moment (teammates' comments arrive
// and the new-comment capsule scrolls to them), so what is found is still there when tapped.
bool settle(Journey& j, QQuickItem* list) {
  return j.waitUntil(
      [list] {
        const qreal y = list->property("contentY").toReal();
        const int count = list->property("count").toInt();
        QTest::qWait(400);
        return !list->property("moving").toBool() && list->property("contentY").toReal() == y &&
               list->property("count").toInt() == count;
      },
      QStringLiteral("the comment list still"), 15000);
}

// The topmost comment card whose top shows in `list`, and its text.
QQuickItem* topCard(const Journey& j, QQuickItem* list) {
  const QRectF view = j.reachableRect(list);
  QQuickItem* top = nullptr;
  qreal topY = 0;
  for (QQuickItem* card : list->property("contentItem").value<QQuickItem*>()->childItems()) {
    if (!card->objectName().startsWith(QLatin1String("comment_")) || !card->isVisible()) continue;
    const qreal y = card->mapToScene(QPointF(0, 0)).y();
    if (y < view.top() || (top && y >= topY)) continue;
    top = card;
    topY = y;
  }
  return top;
}
QQuickItem* topCardText(const Journey& j, QQuickItem* list) {
  QQuickItem* card = topCard(j, list);
  return card ? card->findChild<QQuickItem*>(QStringLiteral("commentText")) : nullptr;
}

// The texts of the comment screen and the main page in one language.
struct Texts {
  QString comments, addComment, post, reply, deleteReply, ok, emoji, back, space;
};

Texts textsOf(const QString& language) {
  if (language == QLatin1String("zh"))
    return {"评论", "发表评论...", "发表", "回复", "删除这条回复", "确定", "表情", "回到记录", "Quarn Crew"};
  return {"Comments", "Add a comment...",   "Post",      "Reply", "Delete this reply", "OK",
          "Emoji",    "Back to the record", "Quarn Crew"};
}

// The way back from the comment screen: the flip tab, or the route's back button.
QString backFrom(const Texts& t, const QString& language, bool animation) {
  if (animation) return t.back;
  return language == QLatin1String("zh") ? QStringLiteral("返回") : QStringLiteral("Back");
}

}  // namespace

class TestSocialJourneys : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // Right after a fresh sign-in by QR: the comments tab turns to the comment screen (or, with
  // animation mode off, goes to it); the user posts, answers their own comment, deletes the
  // answer and posts an emoji.
  void commentsFromTheTab_data() { languageAnimationRows(); }
  void commentsFromTheTab() {
    QFETCH(QString, language);
    QFETCH(bool, animation);
    const Texts t = textsOf(language);
    const QString back = backFrom(t, language, animation);
    Journey j({.language = language,
               .signedIn = false,
               .standinArgs = {"--qr-delay-ms", "300"},
               .animation = animation});
    QVERIFY(j.started());
    QVERIFY(j.waitShowing(t.space, 20000));
    QVERIFY(j.waitForPreferences());
    QVERIFY(j.tap(t.comments, 10000));
    QVERIFY(j.waitFor(t.addComment));
    QVERIFY(j.waitFor(back));  // the flip tab of the comment face, or the route's back button

    const QString text = QStringLiteral("Journey note %1").arg(language);
    QVERIFY(j.tap(t.addComment));
    j.typeText(text);
    QVERIFY(j.tap(t.post));
    QVERIFY(j.waitForRequest("POST", "/api/v1/comment"));
    QCOMPARE(QString::fromStdString(lastBody(j, "POST", "/api/v1/comment").value("comment", "")), text);
    QVERIFY(j.waitFor(text));

    // A reply to the own comment: its "Reply" link sits on the row of its delete icon.
    QQuickItem* ownDelete = nullptr;
    QDeadlineTimer deadline(10000);
    while (!ownDelete && !deadline.hasExpired()) {
      ownDelete = j.find(language == QLatin1String("zh") ? QStringLiteral("删除这条评论")
                                                         : QStringLiteral("Delete this comment"));
      QTest::qWait(50);
    }
    QVERIFY(ownDelete);
    QVERIFY(j.tapItem(nearest(j, t.reply, ownDelete)));
    const QString answer = QStringLiteral("Answering myself %1").arg(language);
    j.typeText(answer);
    QVERIFY(j.tap(t.post));
    QVERIFY(j.waitFor(answer));
    const Json replyBody = lastBody(j, "POST", "/api/v1/comment");
    QCOMPARE(QString::fromStdString(replyBody.value("comment", "")), answer);
    QVERIFY(!replyBody.value("reply_comment_id", "").empty());

    // Deleting the answer through its confirmation.
    QVERIFY(j.tap(t.deleteReply));
    QVERIFY(j.tap(t.ok));
    QVERIFY(j.waitForRequest("DELETE", "/api/v1/comment"));
    QVERIFY(j.waitGone(answer));
    QVERIFY(j.waitShowing(text));  // once the confirmation has closed

    // An emoji from the panel into the input, then posted.
    QVERIFY(j.tap(t.emoji));
    QList<QQuickItem*> cells;
    deadline = QDeadlineTimer(5000);
    while (cells.isEmpty() && !deadline.hasExpired()) {
      cells = j.findByObjectName(QStringLiteral("emoji0"));
      QTest::qWait(50);
    }
    QVERIFY(!cells.isEmpty());
    // The panel slides in: tap the cell once it has come to rest, as a user does.
    QRectF was;
    QVERIFY(j.waitUntil(
        [&] {
          const QRectF now = j.reachableRect(cells.first());
          const bool still = !now.isEmpty() && now == was;
          was = now;
          QTest::qWait(100);
          return still;
        },
        "the emoji panel at rest"));
    QVERIFY(j.tapItem(cells.first()));
    QQuickItem* input = j.find(t.addComment);
    QVERIFY(
        j.waitUntil([&] { return input && !Journey::textOf(input).isEmpty(); }, "the emoji in the input"));
    const int posts = j.countRequests("POST", "/api/v1/comment");
    QVERIFY(j.tap(t.post));
    QTRY_COMPARE_WITH_TIMEOUT(j.countRequests("POST", "/api/v1/comment"), posts + 1, 10000);
    const QString emoji = QString::fromStdString(lastBody(j, "POST", "/api/v1/comment").value("comment", ""));
    QVERIFY(!emoji.isEmpty());
    QVERIFY(j.waitFor(emoji));
    j.screenshot(language + (animation ? QString() : QStringLiteral("-still")));

    // The post closed the emoji panel (it covered the flip tab). Back to the main page through
    // the flip tab or the back button: the comment input goes, the bell shows.
    QVERIFY(j.waitUntil([&] { return j.findByObjectName(QStringLiteral("emoji0")).isEmpty(); },
                        QStringLiteral("the emoji panel closed")));
    QVERIFY(j.tap(back));
    QVERIFY(j.waitGone(t.addComment));
    QString bell;
    QVERIFY(waitNameContaining(
        j, language == QLatin1String("zh") ? QStringLiteral("伙伴动态") : QStringLiteral("Partner updates"),
        &bell));
  }

  // A teammate answers the user's comment; the bell shows the notice, and its jump opens the
  // comments of the record it names, with its author shown on the main page.
  void partnerBellJump_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("repliedToYou");
    QTest::addColumn<bool>("animation");
    QTest::newRow("en") << "en"
                        << "Ava Hart replied to you" << true;
    QTest::newRow("zh") << "zh"
                        << "Ava Hart 回复了你" << true;
    QTest::newRow("en_still") << "en"
                              << "Ava Hart replied to you" << false;
    QTest::newRow("zh_still") << "zh"
                              << "Ava Hart 回复了你" << false;
  }
  void partnerBellJump() {
    QFETCH(QString, language);
    QFETCH(QString, repliedToYou);
    QFETCH(bool, animation);
    const Texts t = textsOf(language);
    const QString back = backFrom(t, language, animation);
    Journey j({.language = language, .animation = animation});
    QVERIFY(j.started());
    QVERIFY(j.waitShowing(t.space, 20000));
    QVERIFY(j.tap(QStringLiteral("Ava Hart"), 10000));
    QVERIFY(j.tap(t.comments, 10000));
    const QString question = QStringLiteral("Question for Ava %1").arg(language);
    QVERIFY(j.tap(t.addComment));
    j.typeText(question);
    QVERIFY(j.tap(t.post));
    QVERIFY(j.waitFor(question));
    QVERIFY(j.tap(back));
    // The main page again: its bell shows (the comment screen has none).
    QVERIFY(j.waitGone(t.addComment));
    QString bell;
    QVERIFY(waitNameContaining(
        j, language == QLatin1String("zh") ? QStringLiteral("伙伴动态") : QStringLiteral("Partner updates"),
        &bell));
    // Back on the own wall, so the jump has to change the member shown.
    QVERIFY(j.tap(QStringLiteral("linq"), 10000));

    QVERIFY(j.control("POST", "/standin/replies/now"));
    const QString bellName =
        language == QLatin1String("zh") ? QStringLiteral("伙伴动态,") : QStringLiteral("Partner updates, ");
    QVERIFY(waitNameContaining(j, bellName, &bell, 20000));
    QVERIFY(j.tap(bell));
    QVERIFY(j.tap(repliedToYou, 10000));
    // The comment screen of Ava's record: the user's question is there.
    QVERIFY(j.waitFor(t.addComment));
    QVERIFY(j.waitFor(question));
    j.screenshot(language + (animation ? QString() : QStringLiteral("-still")));
    QVERIFY(j.tap(back));
    QVERIFY(j.waitGone(t.addComment));
    QVERIFY(j.waitFor(t.comments));
  }

  // The comment screen by hand: the flip tab is a whole 60 × 38 target; a tap on a comment card
  // closes the emoji panel and, in reply mode, leaves it.
  void commentScreenByHand_data() { languageRows(); }
  void commentScreenByHand() {
    QFETCH(QString, language);
    const Texts t = textsOf(language);
    const bool zh = language == QLatin1String("zh");
    Journey j({.language = language});
    QVERIFY(j.started());
    QVERIFY(j.waitShowing(t.space, 20000));
    QVERIFY(j.tap(QStringLiteral("Ava Hart"), 10000));
    QVERIFY(j.tap(t.comments, 10000));
    QVERIFY(j.waitFor(t.addComment));

    // The checks below are independent: each fault is reported, and the journey goes on.
    QStringList faults;
    const auto check = [&faults](bool ok, const QString& fault) {
      if (!ok) faults << fault;
    };

    QVERIFY(j.waitFor(t.back));
    const QRectF tabRect = j.reachableRect(j.find(t.back));
    const QList<QQuickItem*> pages = j.findByObjectName(QStringLiteral("commentPage"));
    QVERIFY(!pages.isEmpty());
    const qreal rightEdge = j.reachableRect(pages.first()).right();
    check(tabRect.size() == QSizeF(60, 38) && tabRect.right() == rightEdge,
          QStringLiteral("the flip tab reaches %1 × %2 at x %3")
              .arg(tabRect.width())
              .arg(tabRect.height())
              .arg(tabRect.x()));

    // A pull held past the header's height shows its still indicator above the first card;
    // letting go refreshes, and the header tells so. (Before the post below: the reply it draws
    // would reveal itself and move the list under the finger.)
    QQuickItem* pulledList = j.findByObjectName(QStringLiteral("commentList")).value(0);
    QVERIFY(pulledList);
    QVERIFY(settle(j, pulledList));
    QVERIFY(pulledList->property("contentY").toReal() <= pulledList->property("originY").toReal() + 1);
    // From a plain spot of the top card, clear of its texts and links.
    QQuickItem* pulled = topCard(j, pulledList);
    QVERIFY(pulled);
    const QPointF from = pulled->mapToScene(QPointF(pulled->width() - 80, pulled->height() - 6));
    QTest::mousePress(j.window(), Qt::LeftButton, {}, from.toPoint());
    for (int dy = 10; dy <= 160; dy += 10) {
      QTest::qWait(16);
      QTest::mouseMove(j.window(), (from + QPointF(0, dy)).toPoint());
    }
    check(j.waitUntil([&] { return !j.findByObjectName(QStringLiteral("pullIndicator")).isEmpty(); },
                      QStringLiteral("the pull's still indicator"), 2000),
          QStringLiteral("a pull held past the header showed no indicator"));
    j.screenshot(language + QStringLiteral("-pull"));
    QTest::mouseRelease(j.window(), Qt::LeftButton, {}, (from + QPointF(0, 160)).toPoint());
    const QString refreshed = zh ? QStringLiteral("刷新完成") : QStringLiteral("Refreshed");
    check(j.waitFor(refreshed, 5000), QStringLiteral("letting go of the pull did not refresh"));
    // The outcome goes after a moment, and the header with it.
    QVERIFY(j.waitGone(refreshed));
    QVERIFY(settle(j, pulledList));

    const QString text = QStringLiteral("A card to tap %1").arg(language);
    QVERIFY(j.tap(t.addComment));
    j.typeText(text);
    QVERIFY(j.tap(t.post));
    QVERIFY(j.waitFor(text));

    // The emoji panel closes on a tap on a card (the topmost, clear of the panel).
    const QList<QQuickItem*> lists = j.findByObjectName(QStringLiteral("commentList"));
    QVERIFY(!lists.isEmpty());
    QQuickItem* list = lists.first();
    QVERIFY(j.tap(t.emoji));
    QVERIFY(j.waitUntil([&] { return !j.findByObjectName(QStringLiteral("emoji0")).isEmpty(); },
                        QStringLiteral("the emoji panel open")));
    QVERIFY(settle(j, list));
    QQuickItem* card = topCard(j, list);
    QVERIFY(card);
    // The panel leaves only the top of the first card showing: a tap on its upper margin.
    j.tapAt(card->mapToScene(QPointF(6, 6)));
    check(j.waitUntil([&] { return j.findByObjectName(QStringLiteral("emoji0")).isEmpty(); },
                      QStringLiteral("the emoji panel closed by a tap on the card"), 3000),
          QStringLiteral("a tap on the card left the emoji panel open"));
    if (!j.findByObjectName(QStringLiteral("emoji0")).isEmpty()) QVERIFY(j.tap(t.emoji));

    // Reply mode ends on a tap on a card.
    QVERIFY(settle(j, list));
    QVERIFY(j.tapItem(nearest(j, t.reply, topCardText(j, list))));
    const QString leaveReply = zh ? QStringLiteral("取消回复") : QStringLiteral("Leave reply mode");
    QVERIFY(j.waitFor(leaveReply));
    QVERIFY(j.waitGone(t.addComment));
    QVERIFY(settle(j, list));
    QVERIFY(j.tapItem(topCardText(j, list)));
    check(j.waitGone(leaveReply, 3000), QStringLiteral("a tap on the card left reply mode on"));
    if (j.find(leaveReply)) QVERIFY(j.tap(leaveReply));
    QVERIFY(j.waitFor(t.addComment));

    // Escape closes the emoji panel first, and leaves reply mode next.
    QVERIFY(settle(j, list));
    QVERIFY(j.tapItem(nearest(j, t.reply, topCardText(j, list))));
    QVERIFY(j.waitFor(leaveReply));
    QVERIFY(j.tap(t.emoji));
    QVERIFY(j.waitUntil([&] { return !j.findByObjectName(QStringLiteral("emoji0")).isEmpty(); },
                        QStringLiteral("the emoji panel open")));
    j.key(Qt::Key_Escape);
    check(j.waitUntil([&] { return j.findByObjectName(QStringLiteral("emoji0")).isEmpty(); },
                      QStringLiteral("the emoji panel closed by Escape"), 3000) &&
              j.find(leaveReply),
          QStringLiteral("the first Escape did not close just the emoji panel"));
    j.key(Qt::Key_Escape);
    check(j.waitGone(leaveReply, 3000), QStringLiteral("the second Escape left reply mode on"));
    QVERIFY(j.waitFor(t.addComment));

    j.screenshot(language);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
  }

  // A vote from the record on the member's page, then from the matter's sheet.
  void voteFromRecordAndSheet() {
    Journey j;
    QVERIFY(j.started());
    QVERIFY(j.waitShowing("Quarn Crew", 20000));
    QVERIFY(j.tap(QStringLiteral("Sam Reed"), 10000));
    QVERIFY(j.waitShowing("Team lunch on Friday: where?"));
    QVERIFY(j.tap(QStringLiteral("Dumplings")));
    QVERIFY(j.waitForRequest("POST", "/api/v1/vote"));
    QCOMPARE(lastBody(j, "POST", "/api/v1/vote").value("option_key", ""), std::string("o2"));

    QVERIFY(j.tap(QStringLiteral("Happenings")));
    QVERIFY(j.tap(QStringLiteral("Team lunch on Friday: where?"), 10000));
    QVERIFY(j.waitShowing("Tap an option above to vote"));
    QVERIFY(j.tap(QStringLiteral("Noodles"), 10000));
    QTRY_COMPARE_WITH_TIMEOUT(j.countRequests("POST", "/api/v1/vote"), 2, 10000);
    QCOMPARE(lastBody(j, "POST", "/api/v1/vote").value("option_key", ""), std::string("o1"));
    j.screenshot("sheet");
  }

  // The pill on a record's matter bar acts itself: "I'm in too" joins the streak on the service
  // (no sheet opens), and the pill turns into the kind's contribution.
  void joinFromTheMatterBar() {
    Journey j;
    QVERIFY(j.started());
    QVERIFY(j.waitShowing("Quarn Crew", 20000));
    QVERIFY(j.tap(QStringLiteral("Momo"), 10000));
    QVERIFY(j.waitShowing("Run 5 km every morning"));
    QVERIFY(j.waitFor(QStringLiteral("I'm in too")));
    QCOMPARE(j.countRequests("POST", "/api/v1/participate"), 0);
    QVERIFY(j.tap(QStringLiteral("I'm in too")));
    QVERIFY(j.waitForRequest("POST", "/api/v1/participate"));
    const Json body = lastBody(j, "POST", "/api/v1/participate");
    QCOMPARE(body.value("content_id", ""), std::string("r105"));
    QCOMPARE(body.value("team_id", ""), std::string("t1"));
    QVERIFY(j.waitToast(QStringLiteral("Joined — let's do it together")));
    QVERIFY(j.waitFor(QStringLiteral("Log today")));
    QVERIFY(!j.showing(QStringLiteral("Tap an option above to vote")));
    j.screenshot("joined");
  }

  // The matters panel and the matter sheet: the wrap-up asks first ("Reconsider" sends
  // nothing), and a yes closes the matter and the sheet; contributing closes the sheet into the
  // composer; the "Start:" kinds open the composer with that kind, the focus kind the start sheet.
  void mattersPanelAndSheet() {
    Journey j;
    QVERIFY(j.started());
    QVERIFY(j.waitShowing("Quarn Crew", 20000));
    QVERIFY(j.tap(QStringLiteral("Happenings"), 10000));
    const QString mine = QStringLiteral("重写新手指南 Rewrite the onboarding guide");
    QVERIFY(j.tap(mine, 10000));
    QVERIFY(j.tap(QStringLiteral("Wrap up"), 10000));
    QVERIFY(j.waitShowing("Wrap it up?"));
    QVERIFY(j.tap(QStringLiteral("Reconsider")));
    QVERIFY(j.waitGone(QStringLiteral("Wrap it up?")));
    QCOMPARE(j.countRequests("POST", "/api/v1/content/matter-close"), 0);
    QVERIFY(j.tap(QStringLiteral("Wrap up")));
    QVERIFY(j.waitShowing("Wrap it up?"));
    j.screenshot("wrap-up");
    QVERIFY(j.tap(QStringLiteral("Wrap up")));  // the dialog's, over the sheet
    QVERIFY(j.waitForRequest("POST", "/api/v1/content/matter-close"));
    QVERIFY(j.waitGone(mine));

    QVERIFY(j.tap(QStringLiteral("Happenings")));
    const QString fresh = QStringLiteral("Run 5 km every morning");
    QVERIFY(j.tap(fresh, 10000));
    QVERIFY(j.tap(QStringLiteral("Log today"), 10000));
    QVERIFY(j.waitGone(fresh));
    QVERIFY(j.waitFor(QStringLiteral("Cancel")));  // the composer
    QVERIFY(j.tap(QStringLiteral("Cancel")));

    // The "Start:" row lies below the matters: the panel scrolls to it.
    QVERIFY(j.tap(QStringLiteral("Happenings"), 10000));
    QVERIFY(j.waitFor(QStringLiteral("Happening now")));
    QVERIFY(j.wheel(j.find(QStringLiteral("Happening now")), -10));
    QVERIFY(j.tap(QStringLiteral("Get it done"), 10000));
    QVERIFY(j.waitShowing("Start · Get it done together"));
    QVERIFY(j.tap(QStringLiteral("Cancel")));

    QVERIFY(j.tap(QStringLiteral("Happenings"), 10000));
    QVERIFY(j.waitFor(QStringLiteral("Happening now")));
    QVERIFY(j.wheel(j.find(QStringLiteral("Happening now")), -10));
    QVERIFY(j.waitFor(QStringLiteral("Get it done")));
    // The focus kind among the "Start:" buttons, not a row's "Focus" button.
    QVERIFY(j.tapItem(nearest(j, QStringLiteral("Focus"), j.find(QStringLiteral("Get it done")))));
    QVERIFY(j.waitShowing("Focus together"));
    QVERIFY(j.waitFor(QStringLiteral("+ Start new")));
    j.screenshot("start-sheet");
  }

  // Starting a shared matter from the composer: the record goes out joinable, with its kind.
  void startSharedMatter() {
    Journey j;
    QVERIFY(j.started());
    QVERIFY(j.waitShowing("Quarn Crew", 20000));
    QVERIFY(postSharedMatter(j, QStringLiteral("Paint the meeting room")));
    const Json body = lastBody(j, "POST", "/api/v1/content");
    QCOMPARE(body.value("content", ""), std::string("Paint the meeting room"));
    QCOMPARE(body.value("joinable", false), true);
    QCOMPARE(body.value("matter_kind", -1), 0);
  }

  // A focus session in the study hall: who else is there shows clear of the finish button, the
  // finish leads to the finished sheet, and the takeaway is posted into the matter (also with
  // animation mode off).
  void focusSession_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("hereNow");
    QTest::addColumn<QString>("finish");
    QTest::addColumn<QString>("finished");
    QTest::addColumn<QString>("takeaway");
    QTest::addColumn<QString>("opening");
    QTest::addColumn<bool>("animation");
    QTest::newRow("en") << "en"
                        << " here now: "
                        << "Finish this focus"
                        << "Focused for 1 min"
                        << "Log a takeaway"
                        << "Focused for 1 min, " << true;
    QTest::newRow("zh") << "zh"
                        << "此刻 "
                        << "完成这次专注"
                        << "专注了 1 分钟"
                        << "记一笔收获"
                        << "专注了 1 分钟，" << true;
    QTest::newRow("en_still") << "en"
                              << " here now: "
                              << "Finish this focus"
                              << "Focused for 1 min"
                              << "Log a takeaway"
                              << "Focused for 1 min, " << false;
  }
  void focusSession() {
    QFETCH(QString, language);
    QFETCH(QString, hereNow);
    QFETCH(QString, finish);
    QFETCH(QString, finished);
    QFETCH(QString, takeaway);
    QFETCH(QString, opening);
    QFETCH(bool, animation);
    const bool zh = language == QLatin1String("zh");
    Journey j({.language = language, .animation = animation});
    QVERIFY(j.started());
    QVERIFY(j.waitShowing("Quarn Crew", 20000));
    QVERIFY(j.tap(zh ? QStringLiteral("事情") : QStringLiteral("Happenings"), 10000));
    const QString hall = QStringLiteral("晚自习 · Evening study hall");
    QVERIFY(j.waitFor(hall));
    QVERIFY(j.tapItem(nearest(j, zh ? QStringLiteral("专注") : QStringLiteral("Focus"), j.find(hall))));
    QVERIFY(j.tap(zh ? QStringLiteral("开始专注") : QStringLiteral("Start focus")));
    QVERIFY(j.waitForRequest("POST", "/api/v1/focus/enter"));

    // Who else is focusing, readable above the finish button.
    QString presence;
    QVERIFY(waitNameContaining(j, hereNow, &presence));
    QVERIFY2(presence.contains(QStringLiteral("Ava Hart")) && presence.contains(QStringLiteral("王小雨")),
             qPrintable(presence));
    QQuickItem* line = j.find(presence);
    QQuickItem* button = j.find(finish);
    QVERIFY(line && button);
    const QRectF lineRect = j.reachableRect(line);
    const QRectF buttonRect = j.reachableRect(button);
    QVERIFY2(!lineRect.intersects(buttonRect),
             qPrintable(QStringLiteral("presence %1,%2 %3×%4 under the button at y %5")
                            .arg(lineRect.x())
                            .arg(lineRect.y())
                            .arg(lineRect.width())
                            .arg(lineRect.height())
                            .arg(buttonRect.y())));
    j.screenshot(language + (animation ? "-running" : "-running-still"));

    QVERIFY(j.tapItem(button));
    QVERIFY(j.waitForRequest("POST", "/api/v1/focus/leave"));
    QVERIFY(j.waitShowing(finished));
    QVERIFY(j.tap(takeaway));
    QVERIFY(j.waitShowing(opening.trimmed()));
    j.typeText(QStringLiteral("read two papers"));
    QVERIFY(j.tap(zh ? QStringLiteral("发布") : QStringLiteral("Post")));
    QVERIFY(j.tap(zh ? QStringLiteral("确认发布") : QStringLiteral("Confirm and post")));
    QVERIFY(j.waitForRequest("POST", "/api/v1/content"));
    const Json body = lastBody(j, "POST", "/api/v1/content");
    QCOMPARE(QString::fromStdString(body.value("content", "")), opening + QStringLiteral("read two papers"));
    QCOMPARE(body.value("matter_id", ""), std::string("m801"));
  }
};

QUARN_JOURNEY_MAIN(TestSocialJourneys)
#include "tst_journeys_social.moc"
