// Journeys of the shared side of a space: comments on a record, the partner bell and its jump,
// shared matters, votes and a focus session together.
#include "journey.h"

#include <QApplication>
#include <QQuickItem>
#include <QQuickWindow>

using namespace quarn::journey;

namespace {

// The reachable item named `name` whose centre lies nearest, vertically, to that of `anchor`:
// the "Reply" link of the comment whose delete icon is `anchor`, the "Focus" button of a row.
QQuickItem* nearest(const Journey& j, const QString& name, QQuickItem* anchor) {
  if (!anchor) return nullptr;
  const qreal y = j.reachableRect(anchor).center().y();
  QQuickItem* best = nullptr;
  qreal distance = 0;
  for (QQuickItem* i : j.findAll(name)) {
    const qreal d = std::abs(j.reachableRect(i).center().y() - y);
    if (!best || d < distance) {
      best = i;
      distance = d;
    }
  }
  return best;
}

// The first name or text on screen that contains `part`, "" when none does.
QString nameContaining(const Journey& j, const QString& part) {
  for (const QString& entry : j.namesOnScreen()) {
    for (const QString& name : entry.split(QStringLiteral(" / "))) {
      if (name.contains(part)) return name;
    }
  }
  return {};
}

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

// The body of the last request to `path` with `method`.
Json lastBody(const Journey& j, const QString& method, const QString& path) {
  Json body;
  for (const Json& r : j.requests()) {
    if (QString::fromStdString(r.value("method", "")) == method &&
        QString::fromStdString(r.value("path", "")) == path)
      body = r.value("body", Json());
  }
  return body;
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

void languageRows() {
  QTest::addColumn<QString>("language");
  QTest::newRow("en") << "en";
  QTest::newRow("zh") << "zh";
}

}  // namespace

class TestSocialJourneys : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // Right after a fresh sign-in by QR (animation mode on): the comments tab turns to the comment
  // screen; the user posts, answers their own comment, deletes the answer and posts an emoji.
  void commentsFromTheTab_data() { languageRows(); }
  void commentsFromTheTab() {
    QFETCH(QString, language);
    const Texts t = textsOf(language);
    Journey j({.language = language, .signedIn = false, .standinArgs = {"--qr-delay-ms", "300"}});
    QVERIFY(j.started());
    QVERIFY(j.waitShowing(t.space, 20000));
    QVERIFY(j.tap(t.comments, 10000));
    QVERIFY(j.waitFor(t.addComment));
    QVERIFY(j.waitFor(t.back));  // the flip tab of the comment face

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
    QVERIFY(j.tapItem(cells.first()));
    const int posts = j.countRequests("POST", "/api/v1/comment");
    QVERIFY(j.tap(t.post));
    QTRY_COMPARE_WITH_TIMEOUT(j.countRequests("POST", "/api/v1/comment"), posts + 1, 10000);
    const QString emoji = QString::fromStdString(lastBody(j, "POST", "/api/v1/comment").value("comment", ""));
    QVERIFY(!emoji.isEmpty());
    QVERIFY(j.waitFor(emoji));
    j.screenshot(language);

    // Back to the main page through the flip tab.
    QVERIFY(j.tap(t.back));
    QVERIFY(j.waitFor(t.comments));
  }

  // A teammate answers the user's comment; the bell shows the notice, and its jump opens the
  // comments of the record it names, with its author shown on the main page.
  void partnerBellJump_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("repliedToYou");
    QTest::newRow("en") << "en"
                        << "Ava Hart replied to you";
    QTest::newRow("zh") << "zh"
                        << "Ava Hart 回复了你";
  }
  void partnerBellJump() {
    QFETCH(QString, language);
    QFETCH(QString, repliedToYou);
    const Texts t = textsOf(language);
    Journey j({.language = language});
    QVERIFY(j.started());
    QVERIFY(j.waitShowing(t.space, 20000));
    QVERIFY(j.tap(QStringLiteral("Ava Hart"), 10000));
    QVERIFY(j.tap(t.comments, 10000));
    const QString question = QStringLiteral("Question for Ava %1").arg(language);
    QVERIFY(j.tap(t.addComment));
    j.typeText(question);
    QVERIFY(j.tap(t.post));
    QVERIFY(j.waitFor(question));
    QVERIFY(j.tap(t.back));
    // The main page again: its bell shows (the comment screen has none).
    QVERIFY(j.waitFor(language == QLatin1String("zh") ? QStringLiteral("伙伴动态")
                                                      : QStringLiteral("Partner updates")));
    // Back on the own wall, so the jump has to change the member shown.
    QVERIFY(j.tap(QStringLiteral("linq"), 10000));

    QVERIFY(j.control("POST", "/standin/replies/now"));
    const QString bellName =
        language == QLatin1String("zh") ? QStringLiteral("伙伴动态,") : QStringLiteral("Partner updates, ");
    QString bell;
    QVERIFY(waitNameContaining(j, bellName, &bell, 20000));
    QVERIFY(j.tap(bell));
    QVERIFY(j.tap(repliedToYou, 10000));
    // The comment screen of Ava's record: the user's question is there.
    QVERIFY(j.waitFor(t.addComment));
    QVERIFY(j.waitFor(question));
    j.screenshot(language);
    QVERIFY(j.tap(t.back));
    QVERIFY(j.waitFor(t.comments));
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

  // Starting a shared matter from the composer: the record goes out joinable, with its kind.
  void startSharedMatter() {
    Journey j;
    QVERIFY(j.started());
    QVERIFY(j.waitShowing("Quarn Crew", 20000));
    QVERIFY(j.tap(QStringLiteral("New record"), 10000));
    j.typeText(QStringLiteral("Paint the meeting room"));
    QVERIFY(j.tap(QStringLiteral("Shared matter")));
    QVERIFY(j.tap(QStringLiteral("Get it done together")));
    QVERIFY(j.waitShowing("Start · Get it done together"));
    QVERIFY(j.tap(QStringLiteral("Post")));
    QVERIFY(j.tap(QStringLiteral("Confirm and post")));
    QVERIFY(j.waitForRequest("POST", "/api/v1/content"));
    const Json body = lastBody(j, "POST", "/api/v1/content");
    QCOMPARE(body.value("content", ""), std::string("Paint the meeting room"));
    QCOMPARE(body.value("joinable", false), true);
    QCOMPARE(body.value("matter_kind", -1), 0);
  }

  // A focus session in the study hall: who else is there shows clear of the finish button, the
  // finish leads to the finished sheet, and the takeaway is posted into the matter.
  void focusSession_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("hereNow");
    QTest::addColumn<QString>("finish");
    QTest::addColumn<QString>("finished");
    QTest::addColumn<QString>("takeaway");
    QTest::addColumn<QString>("opening");
    QTest::newRow("en") << "en"
                        << " here now: "
                        << "Finish this focus"
                        << "Focused for 1 min"
                        << "Log a takeaway"
                        << "Focused for 1 min, ";
    QTest::newRow("zh") << "zh"
                        << "此刻 "
                        << "完成这次专注"
                        << "专注了 1 分钟"
                        << "记一笔收获"
                        << "专注了 1 分钟，";
  }
  void focusSession() {
    QFETCH(QString, language);
    QFETCH(QString, hereNow);
    QFETCH(QString, finish);
    QFETCH(QString, finished);
    QFETCH(QString, takeaway);
    QFETCH(QString, opening);
    const bool zh = language == QLatin1String("zh");
    Journey j({.language = language});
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
    j.screenshot(language + "-running");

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
