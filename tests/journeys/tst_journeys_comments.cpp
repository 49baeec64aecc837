// Journeys of what a comment leaves behind: the count on the record once a comment is posted and
// the input after it, a post the service refuses, and a partner notice that cannot be followed.
#include "journey.h"

#include <QApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

using namespace quarn::journey;

namespace {

// The texts of the comment screen, the main page and the bell in one language.
struct Texts {
  QString comments, addComment, post, reply, leaveReply, back, sendFailed, bell, notInList, repliedToYou,
      replyHint;  // "%1": the nickname answered
};

Texts textsOf(const QString& language) {
  if (language == QLatin1String("zh"))
    return {"评论",
            "发表评论...",
            "发表",
            "回复",
            "取消回复",
            "回到记录",
            "发送失败，内容已保留，请重试",
            "伙伴动态",
            "这条记录所在的空间不在你的列表里",
            "Ava Hart 回复了你",
            "回复%1..."};
  return {"Comments",
          "Add a comment...",
          "Post",
          "Reply",
          "Leave reply mode",
          "Back to the record",
          "Failed to send. Your draft is kept, try again",
          "Partner updates",
          "The space for this record isn't in your list",
          "Ava Hart replied to you",
          "Reply to %1..."};
}

// The comment input: the text field the screen reader names by its hint.
QQuickItem* commentInput(const Journey& j) {
  const QList<QQuickItem*> inputs = j.findByObjectName(QStringLiteral("commentInput"));
  return inputs.isEmpty() ? nullptr : inputs.first();
}

// Whether the comments tab shows its dot (the record has comments).
bool tabDotShows(const Journey& j) {
  return !j.findByObjectName(QStringLiteral("tabDot")).isEmpty();
}

// The requests that reload the records the main page shows (the feed, the own wall).
int recordLoads(const Journey& j) {
  return j.countRequests("GET", "/api/v1/content/team") + j.countRequests("GET", "/api/v1/content/today") +
         j.countRequests("GET", "/api/v1/content/memos");
}

// The comment cards that show `text` as their comment.
int cardsShowing(const Journey& j, const QString& text) {
  int n = 0;
  for (QQuickItem* item : j.findByObjectName(QStringLiteral("commentText")))
    if (Journey::textOf(item) == text) ++n;
  return n;
}

}  // namespace

class TestCommentJourneys : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // A record without comments: a comment, then a reply to it, posted from its comment screen.
  // After each post the input is empty with the plain hint (reply mode over), and back on the
  // main page the record's comments tab shows its dot at once, with no reload of the records
  // (the space's feed, or the own wall's record in "My records").
  void commentCountAndInputAfterPosting_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("personal");
    QTest::newRow("space") << "en" << false;
    QTest::newRow("space_zh") << "zh" << false;
    QTest::newRow("personal") << "en" << true;
  }
  void commentCountAndInputAfterPosting() {
    QFETCH(QString, language);
    QFETCH(bool, personal);
    const Texts t = textsOf(language);
    const bool zh = language == QLatin1String("zh");
    // No teammates' activity and no "self_sync" hints: only the post itself may raise the count.
    Journey j({.language = language, .activityEveryMs = 0, .standinArgs = {"--self-sync-every", "0"}});
    QVERIFY(j.started());
    QVERIFY(j.waitShowing(QStringLiteral("Quarn Crew"), 20000));
    if (personal) {
      QVERIFY(j.tap(QStringLiteral("Quarn Crew")));
      QVERIFY(j.tap(zh ? QStringLiteral("我的记录") : QStringLiteral("My records"), 10000));
      QVERIFY(j.waitShowing(QStringLiteral("Morning walk by the lake"), 10000));
    } else {
      QVERIFY(j.tap(QStringLiteral("Sam Reed"), 10000));
      QVERIFY(j.waitShowing(QStringLiteral("Team lunch on Friday: where?"), 10000));
    }
    QVERIFY(j.waitFor(t.comments));
    QVERIFY2(!tabDotShows(j), "the record starts without comments");

    QVERIFY(j.tap(t.comments));
    QVERIFY(j.waitFor(t.addComment));
    QVERIFY(j.waitFor(t.back));
    const int loads = recordLoads(j);

    const QString text = QStringLiteral("First word %1").arg(language);
    QVERIFY(j.tap(t.addComment));
    j.typeText(text);
    QVERIFY(j.tap(t.post));
    QVERIFY(j.waitForRequest("POST", "/api/v1/comment"));
    QVERIFY(j.waitUntil([&] { return cardsShowing(j, text) == 1; }, "the comment in the list"));
    QQuickItem* input = commentInput(j);
    QVERIFY(input);
    QVERIFY(j.waitUntil([&] { return Journey::textOf(input).isEmpty(); }, "the input emptied"));
    QVERIFY(j.waitFor(t.addComment));

    // A reply to it: reply mode names the user, and ends with the post.
    QQuickItem* card = nullptr;
    for (QQuickItem* item : j.findByObjectName(QStringLiteral("commentText")))
      if (Journey::textOf(item) == text) card = item;
    QVERIFY(card);
    QVERIFY(j.tapItem(nearest(j, t.reply, card)));
    QVERIFY(j.waitFor(t.leaveReply));
    QVERIFY(j.waitFor(t.replyHint.arg(QStringLiteral("linq"))));
    const QString answer = QStringLiteral("And a second %1").arg(language);
    j.typeText(answer);
    QVERIFY(j.tap(t.post));
    QTRY_COMPARE_WITH_TIMEOUT(j.countRequests("POST", "/api/v1/comment"), 2, 10000);
    QVERIFY(!lastBody(j, "POST", "/api/v1/comment").value("reply_comment_id", "").empty());
    QVERIFY(j.waitGone(t.leaveReply));
    QVERIFY(j.waitFor(t.addComment));
    QVERIFY(j.waitUntil([&] { return Journey::textOf(commentInput(j)).isEmpty(); }, "the input emptied"));
    j.screenshot(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral("-comments"));

    // Back on the main page the record has comments, and nothing was loaded again to tell so.
    QVERIFY(j.tap(t.back));
    QVERIFY(j.waitGone(t.addComment));
    QVERIFY(j.waitFor(t.comments));
    QVERIFY(j.waitUntil([&] { return tabDotShows(j); }, "the comments tab's dot", 3000));
    QCOMPARE(recordLoads(j), loads);
    j.screenshot(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral("-main"));
  }

  // The service refuses the comment: the toast says so, the typed text stays in the input and
  // the reply target with it, nothing joins the list, and "Post" tries again.
  void failedCommentKeepsTheDraft_data() { languageRows(); }
  void failedCommentKeepsTheDraft() {
    QFETCH(QString, language);
    const Texts t = textsOf(language);
    Journey j(
        {.language = language, .activityEveryMs = 0, .standinArgs = {"--fail", "POST:/api/v1/comment"}});
    QVERIFY(j.started());
    QVERIFY(j.waitShowing(QStringLiteral("Quarn Crew"), 20000));
    QVERIFY(j.tap(QStringLiteral("Ava Hart"), 10000));
    QVERIFY(j.tap(t.comments, 10000));
    QVERIFY(j.waitFor(t.addComment));

    const QString text = QStringLiteral("Will this stick %1").arg(language);
    QVERIFY(j.tap(t.addComment));
    j.typeText(text);
    QVERIFY(j.tap(t.post));
    QVERIFY(j.waitForRequest("POST", "/api/v1/comment"));
    QVERIFY(j.waitToast(t.sendFailed));
    QQuickItem* input = commentInput(j);
    QVERIFY(input);
    QCOMPARE(Journey::textOf(input), text);
    QCOMPARE(cardsShowing(j, text), 0);
    // The post button is free again: a second tap sends again.
    QVERIFY(j.tap(t.post));
    QTRY_COMPARE_WITH_TIMEOUT(j.countRequests("POST", "/api/v1/comment"), 2, 10000);
    QVERIFY(j.waitToast(t.sendFailed));
    QCOMPARE(Journey::textOf(input), text);

    // In reply mode the target stays too.
    QQuickItem* first = j.findByObjectName(QStringLiteral("commentText")).value(0);
    QVERIFY(first);
    QVERIFY(j.tapItem(nearest(j, t.reply, first)));
    QVERIFY(j.waitFor(t.leaveReply));
    const QString hint = Journey::nameOf(commentInput(j));
    QVERIFY2(hint != t.addComment, qPrintable(hint));
    j.typeText(QStringLiteral(" again"));
    QVERIFY(j.tap(t.post));
    QTRY_COMPARE_WITH_TIMEOUT(j.countRequests("POST", "/api/v1/comment"), 3, 10000);
    QVERIFY(!lastBody(j, "POST", "/api/v1/comment").value("reply_comment_id", "").empty());
    QVERIFY(j.waitToast(t.sendFailed));
    QCOMPARE(Journey::textOf(commentInput(j)), text + QStringLiteral(" again"));
    QVERIFY(j.find(t.leaveReply));
    QCOMPARE(Journey::nameOf(commentInput(j)), hint);
    j.screenshot(language);
  }

  // A notice from a space the user has not joined: its jump is refused with the toast, and the
  // notices sheet stays open over the same space with the notice still unread.
  void refusedJumpKeepsTheSheet_data() { languageRows(); }
  void refusedJumpKeepsTheSheet() {
    QFETCH(QString, language);
    const Texts t = textsOf(language);
    Journey j({.language = language, .activityEveryMs = 0});
    QVERIFY(j.started());
    QVERIFY(j.waitShowing(QStringLiteral("Quarn Crew"), 20000));
    QVERIFY(j.waitFor(t.comments, 10000));
    QVERIFY(j.control("POST", "/standin/notices/elsewhere"));
    QVERIFY(j.waitUntil(
        [&] {
          for (const QString& entry : j.namesOnScreen())
            if (entry.contains(t.bell + (language == QLatin1String("zh") ? "," : ", "))) return true;
          return false;
        },
        "the bell's unread notice", 20000));
    QQuickItem* bell = j.findByObjectName(QStringLiteral("partnerBell")).value(0);
    QVERIFY(bell);
    QVERIFY(j.tapItem(bell));
    QVERIFY(j.waitFor(t.repliedToYou));
    const int touches = j.countRequests("POST", "/api/v1/team/touch");

    QVERIFY(j.tap(t.repliedToYou));
    QVERIFY(j.waitToast(t.notInList));
    j.screenshot(language);
    // Still the open sheet (one sliding away is never open again), its row unread (a reply to the
    // user is bold until read).
    QQuickItem* content = j.findByObjectName(QStringLiteral("noticesSheet")).value(0);
    QVERIFY(content);
    const QPointer<QObject> sheet = content->property("sheet").value<QObject*>();
    QVERIFY(sheet);
    QVERIFY(j.waitUntil([&] { return sheet && sheet->property("opened").toBool(); },
                        QStringLiteral("the notices sheet open")));
    QVERIFY(j.waitFor(t.repliedToYou));
    QQuickItem* row = j.findByObjectName(QStringLiteral("notice_c|true|r901")).value(0);
    QVERIFY(row);
    QQuickItem* name = row->findChild<QQuickItem*>(QStringLiteral("noticeName"));
    QVERIFY(name);
    QVERIFY(name->property("font").value<QFont>().bold());
    QVERIFY(!j.find(t.addComment));
    QCOMPARE(j.countRequests("POST", "/api/v1/team/touch"), touches);

    // Closed by hand, it leaves the bell unread and the space as it was.
    j.key(Qt::Key_Escape);
    QVERIFY(j.waitGone(t.repliedToYou));
    QVERIFY(j.waitShowing(QStringLiteral("Quarn Crew")));
    QVERIFY2(Journey::nameOf(bell).startsWith(t.bell + (language == QLatin1String("zh") ? "," : ", ")),
             qPrintable(Journey::nameOf(bell)));
  }
};

QUARN_JOURNEY_MAIN(TestCommentJourneys)
#include "tst_journeys_comments.moc"
