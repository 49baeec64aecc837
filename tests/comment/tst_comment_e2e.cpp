// End to end against a real quarn-standin process: the client signs in, replies in a long thread
// of a teammate's record and sees the reply at the thread's end; the teammate's answer arrives as
// a live notice over the WebSocket, lights the bell, and a tap on it in the notices sheet takes
// the user to the record's space and the user's own wall there, whose comments open.
#include "app/playground_app.h"
#include "app/router.h"
#include "await_task.h"
#include "core/config/device_info.h"
#include "core/platform/clock.h"
#include "core/state/root_scope.h"
#include "features/auth/auth_controller.h"
#include "features/comment/comment_controller.h"
#include "features/comment/comment_page_model.h"
#include "features/partner/partner_pulse_controller.h"
#include "features/partner/pending_comment_jump_controller.h"
#include "features/team/virtual_controller.h"
#include "features/team/watch_controller.h"
#include "standin_process.h"
#include "test_platform.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace quarn;
using quarn::test::await;

namespace {

// The first visible item named `name` in the scene (items placed by views are not QObject
// children of their parents, so the walk follows the visual tree).
QQuickItem* findIn(QQuickItem* item, const QString& name) {
  if (item->objectName() == name && item->isVisible()) return item;
  for (QQuickItem* child : item->childItems())
    if (QQuickItem* found = findIn(child, name)) return found;
  return nullptr;
}

QQuickItem* findItem(QQmlApplicationEngine& engine, const QString& name) {
  for (QObject* root : engine.rootObjects())
    if (auto* window = qobject_cast<QQuickWindow*>(root))
      if (QQuickItem* found = findIn(window->contentItem()->parentItem() ? window->contentItem()->parentItem()
                                                                         : window->contentItem(),
                                     name))
        return found;
  return nullptr;
}

void click(QQuickItem* item) {
  const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
  QTest::mouseClick(item->window(), Qt::LeftButton, {}, centre.toPoint());
}

QVariantList repliesOf(CommentListModel* list, const QString& threadId) {
  const int row = list->indexOf(threadId);
  if (row < 0) return {};
  return list->data(list->index(row), CommentListModel::RepliesRole).toList();
}

}  // namespace

class TestCommentEndToEnd : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void replyThenTheLiveAnswerLeadsBackToTheRecord() {
    test::StandinProcess standin(QStringLiteral(QUARN_STANDIN_PATH),
                                 {QStringLiteral("--qr-delay-ms"), QStringLiteral("300")});
    QVERIFY(standin.port != 0);
    test::TestPlatform tp;
    Platform platform = test::clientPlatformFor(tp, standin);  // the real 2 s poll interval
    RootScope scope(platform);
    PlaygroundApp root(scope);
    QQmlApplicationEngine engine;
    QVERIFY(root.load(engine));
    // Shown as the start-up shows it, so that it takes pointer input.
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    QVERIFY(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTRY_COMPARE_WITH_TIMEOUT(routerProvider(scope).location(), QStringLiteral("/home"), 20000);
    QVERIFY(authControllerProvider(scope).signedIn());

    // Ava's book record in the first space, with its 44 comments and the 24-reply thread "d43".
    ContentInfo record;
    record.id = QStringLiteral("r102");
    record.teamId = QStringLiteral("t1");
    record.userId = QStringLiteral("1003");
    CommentPageModel page;
    page.attach(scope);
    await(commentProvider(scope).setMemo(record, {}));
    QCOMPARE(page.memoId(), QStringLiteral("r102"));
    CommentListModel* list = page.comments();
    QVERIFY(list->indexOf(QStringLiteral("d43")) >= 0);
    page.loadReplies(QStringLiteral("d43"));
    QTRY_COMPARE(repliesOf(list, QStringLiteral("d43")).size(), 10);

    // A reply to the tenth reply lands at the end of the whole thread.
    page.replyTo(QStringLiteral("d43"), QStringLiteral("dr9"));
    QVERIFY(page.isReply());
    QSignalSpy sent(&page, &CommentPageModel::sendFinished);
    const QString text = QStringLiteral("Same here — the appendix is the best part");
    page.send(text);
    QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 1, 10000);
    QCOMPARE(sent.first().first().toBool(), true);
    QTRY_COMPARE_WITH_TIMEOUT(repliesOf(list, QStringLiteral("d43")).size(), 25, 10000);
    const QVariantMap last = repliesOf(list, QStringLiteral("d43")).last().toMap();
    QCOMPARE(last.value("text").toString(), text);
    QCOMPARE(last.value("replyCommentId").toString(), QStringLiteral("dr9"));
    QVERIFY(!page.isReply());

    // Look at another space first, so that the jump has somewhere to come back from.
    VirtualController& spaces = virtualProvider(scope);
    WatchController& watch = watchProvider(scope);
    await(spaces.fetch());
    const auto other =
        std::find_if(spaces.state().virtualObjectList.cbegin(), spaces.state().virtualObjectList.cend(),
                     [](const VirtualTeamInfoObject& t) { return t.id == QLatin1String("t2"); });
    QVERIFY(other != spaces.state().virtualObjectList.cend());
    const VirtualTeamInfoObject second = *other;  // selecting reorders the list
    spaces.select(second.id);
    await(watch.changeTeam(second));
    QCOMPARE(watch.state().virtualInfoObject->id, QStringLiteral("t2"));

    // The record's author answers at once through the stand-in's control route; the notice comes
    // over the WebSocket.
    QNetworkAccessManager net;
    QNetworkRequest control(QUrl(standin.endpoint() + QStringLiteral("/standin/replies/now")));
    control.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    std::unique_ptr<QNetworkReply> answer(net.post(control, QByteArrayLiteral("{}")));
    QTRY_VERIFY(answer->isFinished());
    QCOMPARE(answer->readAll(), QByteArrayLiteral("{\"replies\":1}"));

    PartnerPulseController& pulse = partnerPulseProvider(scope);
    QTRY_VERIFY_WITH_TIMEOUT(pulse.state().unread(), 10000);
    const PartnerNotice notice = pulse.state().notices.first();
    QVERIFY(notice.replyToMe);
    QCOMPARE(notice.userId, QStringLiteral("1003"));
    QCOMPARE(notice.contentId, QStringLiteral("r102"));
    QCOMPARE(notice.teamId, QStringLiteral("t1"));

    QQuickItem* dot = nullptr;
    QTRY_VERIFY((dot = findItem(engine, QStringLiteral("bellDot"))) != nullptr);
    QVERIFY(dot->isVisible());

    // The bell opens the sheet; the notice's row jumps.
    QStringList pending;
    pendingCommentJumpProvider(scope).watch(&page, [&pending](const std::optional<QString>& id) {
      if (id) pending << *id;
    });
    QQuickItem* bell = findItem(engine, QStringLiteral("partnerBell"));
    QVERIFY(bell);
    click(bell);
    QTRY_VERIFY(findItem(engine, QStringLiteral("noticesSheet")) != nullptr);
    QQuickItem* row = nullptr;
    QTRY_VERIFY((row = findItem(engine, QStringLiteral("notice_") + notice.key())) != nullptr);
    QTest::qWait(400);  // the sheet's slide-in
    click(row);
    QTRY_COMPARE(pending, QStringList{QStringLiteral("r102")});
    QTRY_COMPARE(spaces.currentId(), QStringLiteral("t1"));
    QTRY_COMPARE(watch.state().virtualInfoObject->id, QStringLiteral("t1"));
    QVERIFY(!pulse.state().unread());
    QTRY_VERIFY(!dot->isVisible());
    // The main page takes the request once it shows the space and opens the comments of the
    // record the notice names, its author ringed in the strip.
    QTRY_VERIFY_WITH_TIMEOUT(!pendingCommentJumpProvider(scope).state(), 10000);
    QCOMPARE(commentProvider(scope).state().memoHolder->memo.id, QStringLiteral("r102"));
    QCOMPARE(commentProvider(scope).state().memoHolder->memo.teamId, QStringLiteral("t1"));
    QTRY_COMPARE(watch.selectedUserId(), QStringLiteral("1003"));
  }
};

QTEST_MAIN(TestCommentEndToEnd)
#include "tst_comment_e2e.moc"
