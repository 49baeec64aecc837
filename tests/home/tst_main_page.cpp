// The main page's view models against the loopback fake service: the page (posting, closing,
// the comments tab, the pending jump), the body's reactions, the member strip, the group chips
// and the space switcher.
#include "app/router.h"
#include "features/auth/auth_controller.h"
#include "features/comment/comment_controller.h"
#include "features/comment/comment_seen_controller.h"
#include "features/editor/domain/file_type.h"
#include "features/editor/presentation/activity_pulse_controller.h"
#include "features/editor/presentation/composing_controller.h"
#include "features/editor/presentation/edit_page_model.h"
#include "features/editor/presentation/editor_body_model.h"
#include "features/editor/presentation/editor_controller.h"
#include "features/editor/presentation/group_chips_model.h"
#include "features/editor/presentation/member_strip_model.h"
#include "features/editor/presentation/my_records_controller.h"
#include "features/editor/presentation/publish_controller.h"
#include "features/editor/presentation/publish_progress.h"
#include "features/editor/presentation/selected_group_controller.h"
#include "features/editor/presentation/space_feed_controller.h"
#include "features/editor/presentation/space_switch_model.h"
#include "features/editor/presentation/today_controller.h"
#include "features/editor/presentation/visibility_saver.h"
#include "features/partner/partner_pulse_controller.h"
#include "features/partner/pending_comment_jump_controller.h"
#include "features/preferences/preferences_controller.h"
#include "features/records/record_view_model.h"
#include "features/team/team_capability.h"
#include "features/team/virtual_controller.h"
#include "features/team/watch_controller.h"
#include "features/user/user_info_controller.h"
#include "home_fixture.h"
#include "l10n/app_localizations.h"
#include "shared/util/toast_util.h"
#include "shared/util/user_card.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace quarn;
using namespace quarn::test;
using namespace std::chrono_literals;

namespace {

// Record creations wait under the hold "create" until the test releases them.
void holdCreates(HomeFixture& f) {
  f.fake.on("POST", kApi + "/content", [](const FakeRequest&) {
    return FakeResponse::held("create", FakeResponse::ok(Json{{"id", "n"}}));
  });
}
void enterSpace(HomeFixture& f, const QString& id) {
  await(virtualProvider(*f.scope).fetch());
  virtualProvider(*f.scope).select(id);
  for (const auto& e : virtualProvider(*f.scope).state().virtualObjectList)
    if (e.id == id) await(watchProvider(*f.scope).changeTeam(e));
  await(spaceFeedProvider(*f.scope).load(id, selectedGroupProvider(*f.scope).state()));
  f.settle(50);
  f.fake.clearLog();
}

QStringList column(const QAbstractItemModel& m, const QByteArray& role) {
  const int r = m.roleNames().key(role);
  QStringList out;
  for (int i = 0; i < m.rowCount(); ++i) out << m.index(i, 0).data(r).toString();
  return out;
}

ContentInfo rec(const QString& id, const QString& user, int comments = 0) {
  ContentInfo c;
  c.id = id;
  c.userId = user;
  c.commentCount = comments;
  return c;
}

QString toastText(RootScope& scope) {
  return toastProvider(scope).text();
}
}  // namespace

class TestMainPage : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase() { setGlobalL10n(lookupAppLocalizations(QStringLiteral("en"))); }

  void canPostHere_data() {
    QTest::addColumn<bool>("team");
    QTest::addColumn<QString>("detail");  // "" still loading
    QTest::addColumn<bool>("expected");
    QTest::newRow("personal") << false << "" << true;
    QTest::newRow("capability loading") << true << "" << true;
    QTest::newRow("anyone may post") << true << R"({"id":"A","post_admin_only":false})" << true;
    QTest::newRow("admins only, not one")
        << true << R"({"id":"A","post_admin_only":true,"admin_info":[{"user_id":"u1"}]})" << false;
    QTest::newRow("admins only, an admin")
        << true << R"({"id":"A","post_admin_only":true,"admin_info":[{"user_id":"me"}]})" << true;
  }
  void canPostHere() {
    QFETCH(bool, team);
    QFETCH(QString, detail);
    QFETCH(bool, expected);
    HomeFixture f;
    f.signIn();
    await(userInfoProvider(*f.scope).fetch());
    f.fake.on("GET", kApi + "/team/detail", [detail](const FakeRequest&) {
      return detail.isEmpty() ? FakeResponse::silence() : FakeResponse::ok(Json::parse(detail.toStdString()));
    });
    if (team) enterSpace(f, QStringLiteral("A"));
    EditPageModel page(*f.scope);
    f.settle();
    QCOMPARE(page._canPostHere(), expected);
  }

  void displayedRecord_data() {
    QTest::addColumn<QStringList>("authors");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty feed") << QStringList{} << "u1"
                                << "";
    QTest::newRow("the selected member's") << QStringList{"u1", "u2"} << "u2"
                                           << "r1";
    QTest::newRow("nobody selected") << QStringList{"u1", "u2"} << ""
                                     << "r0";
    QTest::newRow("selected member absent") << QStringList{"u1", "u2"} << "u7"
                                            << "r0";
  }
  void displayedRecord() {
    QFETCH(QStringList, authors);
    QFETCH(QString, selected);
    QFETCH(QString, expected);
    SpaceFeedState feed;
    for (int i = 0; i < authors.size(); ++i) feed.items << rec(QStringLiteral("r%1").arg(i), authors[i]);
    WatchState watch;
    watch.selectedUserId = selected;
    const auto shown = EditPageModel::_displayedTeamCard(feed, watch);
    QCOMPARE(shown ? shown->id : QString(), expected);
  }

  void commentsTab_data() {
    QTest::addColumn<bool>("team");
    QTest::addColumn<int>("comments");
    QTest::addColumn<QString>("state");  // "", "composing", "editable", "loaded"
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("dot");
    QTest::newRow("space, no comments") << true << 0 << "" << true << false;
    QTest::newRow("space, one comment") << true << 1 << "" << true << true;
    QTest::newRow("space, composing") << true << 1 << "composing" << false << true;
    QTest::newRow("space, editable") << true << 1 << "editable" << false << true;
    QTest::newRow("personal, nothing loaded") << false << 0 << "" << false << false;
    QTest::newRow("personal, a record loaded") << false << 2 << "loaded" << true << true;
  }
  void commentsTab() {
    QFETCH(bool, team);
    QFETCH(int, comments);
    QFETCH(QString, state);
    QFETCH(bool, visible);
    QFETCH(bool, dot);
    HomeFixture f;
    f.feeds["A"] = Json::array({{{"id", "a1"}, {"user_id", "u1"}, {"comment_count", comments}}});
    f.signIn();
    if (team) enterSpace(f, QStringLiteral("A"));
    EditPageModel page(*f.scope);
    if (state == QLatin1String("composing")) composingProvider(*f.scope).start();
    if (state == QLatin1String("editable"))
      editorControllerProvider(*f.scope).setEditMode(EditorViewStatus::editable);
    if (state == QLatin1String("loaded"))
      publishProvider(*f.scope).loadContent(rec("m1", "me", comments), false);
    QCOMPARE(page.tabVisible(), visible);
    QCOMPARE(page.tabDot(), dot);
  }

  // Empty drafts are refused at once; a card alone is no content here.
  void postingRefusesEmptyDrafts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("card");
    QTest::newRow("blank text") << "  \n " << 0;
    QTest::newRow("a card alone") << "" << 15;
  }
  void postingRefusesEmptyDrafts() {
    QFETCH(QString, text);
    QFETCH(int, card);
    HomeFixture f;
    f.signIn();
    EditPageModel page(*f.scope);
    page._startCompose();
    publishProvider(*f.scope).setContent(text);
    publishProvider(*f.scope).setBlockType(card);
    QSignalSpy preview(&page, &EditPageModel::previewRequested);
    page._publish();
    QCOMPARE(preview.count(), 0);
    QCOMPARE(toastText(*f.scope), QStringLiteral("Write something before posting"));
    QVERIFY(!page.postBusy());
  }

  // One video and no text: the preview has the media line with n = 1 and no text block.
  void previewOfAVideo() {
    HomeFixture f;
    f.signIn();
    enterSpace(f, QStringLiteral("A"));
    EditPageModel page(*f.scope);
    page._startCompose();
    publishProvider(*f.scope).setAssetsList(FileType::VIDEO, {QStringLiteral("/tmp/clip.mp4")});
    QSignalSpy preview(&page, &EditPageModel::previewRequested);
    page._publish();
    QCOMPARE(preview.count(), 1);
    QCOMPARE(page.previewTitle(), QStringLiteral("Post to \"Crew\""));
    QCOMPARE(page.previewText(), QString());
    QCOMPARE(page.previewMediaLine(), QStringLiteral("Includes 1 photos/videos"));
    page.answerPreview(false);
    QVERIFY(!page.postBusy());
    QCOMPARE(f.count("POST", "/content"), 0);
  }

  // Posting to a space reloads its feed with the group; the personal view reloads nothing.
  void postingEndsComposing_data() {
    QTest::addColumn<bool>("team");
    QTest::newRow("to a space") << true;
    QTest::newRow("to my records") << false;
  }
  void postingEndsComposing() {
    QFETCH(bool, team);
    HomeFixture f;
    f.signIn();
    if (team) enterSpace(f, QStringLiteral("A"));
    selectedGroupProvider(*f.scope).set(QStringLiteral("g1"));
    f.settle();
    f.fake.clearLog();
    EditPageModel page(*f.scope);
    page._startCompose();
    publishProvider(*f.scope).setContent(QStringLiteral("shipped it"));
    page._publish();
    QCOMPARE(page.previewTitle(),
             team ? QStringLiteral("Post to \"Crew\"") : QStringLiteral("Post to \"My records\""));
    QCOMPARE(page.previewText(), QStringLiteral("shipped it"));
    page.answerPreview(true);
    QTRY_COMPARE(toastText(*f.scope), QStringLiteral("Published"));
    QVERIFY(!composingProvider(*f.scope).state());
    QCOMPARE(editorControllerProvider(*f.scope).state().viewStatus, EditorViewStatus::viewOnly);
    const Json body = f.only(kApi + "/content").json();
    QCOMPARE(QString::fromStdString(body.value("team_id", std::string())),
             team ? QStringLiteral("A") : QString());
    f.settle();
    const QList<FakeRequest> reloads = f.fake.requestsTo(kApi + "/content/team");
    QCOMPARE(reloads.size(), team ? 1 : 0);
    if (team) QCOMPARE(reloads[0].queryValue("group_id"), QStringLiteral("g1"));
  }

  // Failures through the Post button: a service reason reads as its text, an unknown one as
  // the fallback, and the client's own refusals as they stand; the user can try again.
  void publishErrors_data() {
    QTest::addColumn<QString>("draft");  // "text", "gone file", "footprint"
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("toast");  // "" for a known reason's own text
    QTest::newRow("known reason") << "text"
                                  << "admin_required"
                                  << "";
    QTest::newRow("unknown reason") << "text"
                                    << "zz_unknown"
                                    << "Failed to publish, please try again";
    QTest::newRow("files gone") << "gone file"
                                << ""
                                << "The attached files could not be found; nothing was posted";
    QTest::newRow("merge failed") << "footprint"
                                  << ""
                                  << "Couldn't merge into today's footprint; nothing was posted";
  }
  void publishErrors() {
    QFETCH(QString, draft);
    QFETCH(QString, reason);
    QFETCH(QString, toast);
    HomeFixture f;
    f.signIn();
    f.fake.on("POST", kApi + "/content",
              [reason](const FakeRequest&) { return FakeResponse::error(400, 400, reason); });
    f.fake.on("GET", kApi + "/content/today",
              [](const FakeRequest&) { return FakeResponse::error(500, 500, QStringLiteral("down")); });
    EditPageModel page(*f.scope);
    page._startCompose();
    PublishController& held = publishProvider(*f.scope);
    held.setContent(QStringLiteral("draft"));
    if (draft == QLatin1String("gone file"))
      held.setAssetsList(FileType::PICTURE, {QStringLiteral("/nonexistent/gone.jpg")});
    if (draft == QLatin1String("footprint")) {
      held.setBlockType(25);
      held.setBlockField(QStringLiteral("sessions"), Json::array({{{"start", "s"}, {"title", "t"}}}));
    }
    page._publish();
    page.answerPreview(true);
    QTRY_VERIFY(!toastText(*f.scope).isEmpty());
    if (!toast.isEmpty())
      QCOMPARE(toastText(*f.scope), toast);
    else
      QVERIFY(toastText(*f.scope) != QStringLiteral("Failed to publish, please try again"));
    QCOMPARE(toastProvider(*f.scope).kindName(), QStringLiteral("fail"));
    QVERIFY(composingProvider(*f.scope).state());  // the user can try again
    QCOMPARE(held.state().contentSetting.content, QStringLiteral("draft"));
    QCOMPARE(f.count("POST", "/content"), draft == QLatin1String("text") ? 1 : 0);
    QVERIFY(!page.postBusy());
  }

  // A footprint whose sessions fold into today's footprint record takes the typed text along,
  // and the user reads that it was merged, not "Published".
  void postingMergesAFootprint() {
    HomeFixture f;
    f.signIn();
    enterSpace(f, QStringLiteral("A"));
    f.fake.on("GET", kApi + "/content/today", [](const FakeRequest&) {
      return FakeResponse::ok(Json::array(
          {{{"id", "fp1"}, {"user_id", "me"}, {"team_id", "A"}, {"block_type", 25}, {"block_data", "{}"}}}));
    });
    f.fake.on("PUT", kApi + "/content/memo",
              [](const FakeRequest&) { return FakeResponse::ok(Json::object()); });
    EditPageModel page(*f.scope);
    page._startCompose();
    PublishController& draft = publishProvider(*f.scope);
    draft.setBlockType(25);
    draft.setBlockField(QStringLiteral("sessions"),
                        Json::array({{{"start", "2026-12-16T01:00:00Z"}, {"title", "parser"}}}));
    draft.setContent(QStringLiteral(" wrote the parser "));
    page._publish();
    page.answerPreview(true);
    QTRY_VERIFY(!page.postBusy());
    QCOMPARE(toastText(*f.scope), QStringLiteral("Merged into today's footprint"));
    QVERIFY(!composingProvider(*f.scope).state());
    QCOMPARE(f.count("POST", "/content"), 0);
    const Json sent = f.only(kApi + "/content/memo").json();
    QCOMPARE(sent["id"], Json("fp1"));
    QCOMPARE(sent["content"], Json("wrote the parser"));
  }

  // "Cancel" while a post runs, then "+": the post's end leaves the new draft being composed.
  void postEndsOnlyItsOwnDraft() {
    HomeFixture f;
    f.signIn();
    holdCreates(f);
    EditPageModel page(*f.scope);
    page._startCompose();
    publishProvider(*f.scope).setContent(QStringLiteral("first"));
    page._publish();
    page.answerPreview(true);
    QTRY_COMPARE(f.fake.heldCount("create"), 1);
    page._cancelCompose();
    page._startCompose();
    publishProvider(*f.scope).setContent(QStringLiteral("second"));
    editorControllerProvider(*f.scope).setEditMode(EditorViewStatus::editable);
    f.fake.release("create");
    QTRY_COMPARE(toastText(*f.scope), QStringLiteral("Published"));
    QVERIFY(composingProvider(*f.scope).state());
    QCOMPARE(editorControllerProvider(*f.scope).state().viewStatus, EditorViewStatus::editable);
    QCOMPARE(publishProvider(*f.scope).state().contentSetting.content, QStringLiteral("second"));
    QCOMPARE(f.only(kApi + "/content").json()["content"], Json("first"));
  }

  // A post, a deletion or a visibility save that ends after the user entered another space
  // leaves that space's feed alone; one that ends in its own space reloads it.
  void lateActionsKeepTheSpaceShown_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("switched");
    for (const char* action : {"post", "delete", "visibility"}) {
      QTest::addRow("%s, same space", action) << action << false;
      QTest::addRow("%s, another space meanwhile", action) << action << true;
    }
  }
  void lateActionsKeepTheSpaceShown() {
    QFETCH(QString, action);
    QFETCH(bool, switched);
    HomeFixture f;
    f.signIn();
    await(userInfoProvider(*f.scope).fetch());
    enterSpace(f, QStringLiteral("A"));
    const auto held = [](const FakeRequest&) {
      return FakeResponse::held("late", FakeResponse::ok(Json::object()));
    };
    f.fake.on("POST", kApi + "/content", held);
    f.fake.onPrefix("DELETE", kApi + "/content/", held);
    f.fake.on("PUT", kApi + "/content/permission", held);

    EditPageModel page(*f.scope);
    RecordViewModel shown(*f.scope);
    ContentInfo mine = rec("a3", "me");
    mine.teamId = QStringLiteral("A");
    mine.createdTime = QDateTime(QDate(2026, 12, 16), QTime(8, 0), Qt::UTC);
    if (action == QLatin1String("post")) {
      page._startCompose();
      publishProvider(*f.scope).setContent(QStringLiteral("late"));
      page._publish();
      page.answerPreview(true);
    } else if (action == QLatin1String("delete")) {
      shown.setRecord(QVariant::fromValue(mine));
      shown.remove();
    } else {
      publishProvider(*f.scope).loadContent(mine, true);
      publishProvider(*f.scope).setVisibleSelectedData(2);
      visibilitySaverProvider(*f.scope)._persistIfPublished(2, 1);
    }
    QTRY_COMPARE(f.fake.heldCount("late"), 1);
    if (switched) enterSpace(f, QStringLiteral("B"));
    f.fake.clearLog();
    f.fake.release("late");
    f.settle();
    const QString expect = switched ? QStringLiteral("B") : QStringLiteral("A");
    QTRY_VERIFY(!spaceFeedProvider(*f.scope).state().loading);
    QCOMPARE(spaceFeedProvider(*f.scope).state().teamId, expect);
    QCOMPARE(spaceFeedProvider(*f.scope).state().items.first().id,
             switched ? QStringLiteral("b1") : QStringLiteral("a1"));
    const QList<FakeRequest> loads = f.fake.requestsTo(kApi + "/content/team");
    QCOMPARE(loads.size(), switched ? 0 : 1);
    if (!switched) QCOMPARE(loads[0].queryValue("team_id"), QStringLiteral("A"));
  }

  // From the first tap until the publish has ended, further taps on "Post" and "Confirm and
  // post" do nothing: one record, one "Published".
  void postingRunsOnceAtATime() {
    HomeFixture f;
    f.signIn();
    holdCreates(f);
    EditPageModel page(*f.scope);
    page._startCompose();
    publishProvider(*f.scope).setContent(QStringLiteral("once"));
    QSignalSpy preview(&page, &EditPageModel::previewRequested);
    page._publish();
    page._publish();  // while the preview is open
    QCOMPARE(preview.count(), 1);
    page.answerPreview(true);
    page.answerPreview(true);
    page._publish();  // while the post runs
    QTRY_COMPARE(f.fake.heldCount("create"), 1);
    QCOMPARE(preview.count(), 1);
    QVERIFY(page.postBusy());
    QCOMPARE(toastText(*f.scope), QString());
    f.fake.release("create");
    QTRY_COMPARE(toastText(*f.scope), QStringLiteral("Published"));
    QCOMPARE(f.count("POST", "/content"), 1);
  }

  // A page that goes away mid-publish skips its follow-up steps.
  void pageGoneMidPublish() {
    HomeFixture f;
    f.signIn();
    holdCreates(f);
    auto* page = new EditPageModel(*f.scope);
    page->_startCompose();
    publishProvider(*f.scope).setContent(QStringLiteral("bye"));
    page->_publish();
    page->answerPreview(true);
    QTRY_COMPARE(f.fake.heldCount("create"), 1);
    delete page;
    f.fake.release("create");
    f.settle();
    QVERIFY(composingProvider(*f.scope).state());
    QCOMPARE(toastText(*f.scope), QString());
  }

  void closeHidesOrEnds_data() {
    QTest::addColumn<bool>("hide");
    QTest::newRow("hide on close") << true;
    QTest::newRow("close") << false;
  }
  void closeHidesOrEnds() {
    QFETCH(bool, hide);
    HomeFixture f;
    preferencesProvider(*f.scope);
    HomeFixture::settle();  // the fetch at creation has answered
    await(preferencesProvider(*f.scope).setCloseInHide(hide));
    EditPageModel page(*f.scope);
    QSignalSpy hidden(&page, &EditPageModel::hideWindowRequested);
    QSignalSpy closed(&page, &EditPageModel::closeWindowRequested);
    page._close();
    QCOMPARE(hidden.count(), hide ? 1 : 0);
    QCOMPARE(closed.count(), hide ? 0 : 1);
  }

  // The tab opens the comments of the shown record, then flips or puts "/comment" over the
  // home screen, which stays below it.
  void commentsTabOpens_data() {
    QTest::addColumn<bool>("switchEffect");
    QTest::addColumn<bool>("flipGiven");
    QTest::addColumn<int>("flips");
    QTest::addColumn<QStringList>("stack");
    QTest::newRow("flip") << true << true << 1 << QStringList{"/home"};
    QTest::newRow("flip on, none given") << true << false << 0 << QStringList{"/home"};
    QTest::newRow("flip off") << false << true << 0 << QStringList{"/home", "/comment"};
  }
  void commentsTabOpens() {
    QFETCH(bool, switchEffect);
    QFETCH(bool, flipGiven);
    QFETCH(int, flips);
    QFETCH(QStringList, stack);
    HomeFixture f;
    f.signIn();
    enterSpace(f, QStringLiteral("A"));
    watchProvider(*f.scope).selectUser(QStringLiteral("u2"));
    routerProvider(*f.scope).go(QStringLiteral("/home"));
    preferencesProvider(*f.scope);
    HomeFixture::settle();  // the fetch at creation has answered
    await(preferencesProvider(*f.scope).setSwitchEffect(switchEffect));
    EditPageModel page(*f.scope);
    page.setHasFlip(flipGiven);
    QSignalSpy flip(&page, &EditPageModel::flipRequested);
    page._flipButton();
    QCOMPARE(commentProvider(*f.scope).state().memoHolder.value_or(MemoInformationHolderForComment{}).memo.id,
             QStringLiteral("a2"));
    QVERIFY(commentSeenProvider(*f.scope).state().contains(QStringLiteral("a2")));
    QCOMPARE(flip.count(), flips);
    QCOMPARE(routerProvider(*f.scope).stack(), stack);
    // A second opening while the comments show stacks nothing more.
    page._flipButton();
    QCOMPARE(routerProvider(*f.scope).stack(), stack);
  }

  // A pending jump set while the feed is empty waits for a record, and clears before opening.
  void pendingJumpWaitsForARecord() {
    HomeFixture f;
    f.feeds["A"] = Json::array();
    f.signIn();
    enterSpace(f, QStringLiteral("A"));
    EditPageModel page(*f.scope);
    page.setHasFlip(true);
    QSignalSpy flip(&page, &EditPageModel::flipRequested);
    bool clearedFirst = false;
    connect(&page, &EditPageModel::flipRequested, this,
            [&] { clearedFirst = !pendingCommentJumpProvider(*f.scope).state().has_value(); });
    pendingCommentJumpProvider(*f.scope).set(QStringLiteral("a1"));
    f.settle(50);
    QCOMPARE(flip.count(), 0);
    QVERIFY(pendingCommentJumpProvider(*f.scope).state());
    f.feeds["A"] = Json::array({HomeFixture::record("a1", "u1")});
    await(spaceFeedProvider(*f.scope).load(QStringLiteral("A"), std::nullopt, true));
    QTRY_COMPARE(flip.count(), 1);
    QVERIFY(clearedFirst);
    QCOMPARE(commentProvider(*f.scope).state().memoHolder.value_or(MemoInformationHolderForComment{}).memo.id,
             QStringLiteral("a1"));
  }

  // A jump to space B while A's feed is still shown opens B's record, not A's.
  void pendingJumpToAnotherSpace() {
    HomeFixture f;
    f.signIn();
    enterSpace(f, QStringLiteral("A"));
    f.fake.on("GET", kApi + "/content/team", [&f](const FakeRequest& r) {
      return FakeResponse::held("feed", FakeResponse::ok(f.feeds.value(r.queryValue("team_id"))));
    });
    EditPageModel page(*f.scope);
    page.setHasFlip(true);
    QSignalSpy flip(&page, &EditPageModel::flipRequested);
    // What the notices sheet does: the space, the author, then the pending record.
    virtualProvider(*f.scope).select(QStringLiteral("B"));
    watchProvider(*f.scope).changeTeam(virtualProvider(*f.scope).state().currentVirtualObject.value());
    watchProvider(*f.scope).selectUser(QStringLiteral("u9"));
    pendingCommentJumpProvider(*f.scope).set(QStringLiteral("b1"));
    f.settle(50);
    QCOMPARE(flip.count(), 0);
    spaceFeedProvider(*f.scope).load(QStringLiteral("B"), std::nullopt);
    QTRY_COMPARE(f.fake.heldCount("feed"), 1);
    f.fake.releaseAll("feed");
    QTRY_COMPARE(flip.count(), 1);
    QCOMPARE(commentProvider(*f.scope).state().memoHolder.value_or(MemoInformationHolderForComment{}).memo.id,
             QStringLiteral("b1"));
  }

  // A "replied to you" notice on a teammate's record: the sheet selects the signed-in user, and
  // the page still opens the record the notice names, with its author shown.
  void pendingJumpOpensTheNamedRecord() {
    HomeFixture f;
    f.signIn();
    await(userInfoProvider(*f.scope).fetch());
    enterSpace(f, QStringLiteral("A"));
    EditPageModel page(*f.scope);
    page.setHasFlip(true);
    QSignalSpy flip(&page, &EditPageModel::flipRequested);
    watchProvider(*f.scope).selectUser(QStringLiteral("me"));
    pendingCommentJumpProvider(*f.scope).set(QStringLiteral("a2"));
    QTRY_COMPARE(flip.count(), 1);
    QCOMPARE(commentProvider(*f.scope).state().memoId(), QStringLiteral("a2"));
    QCOMPARE(watchProvider(*f.scope).state().selectedUserId, QStringLiteral("u2"));
    QCOMPARE(page.displayedRecordId(), QStringLiteral("a2"));
    QVERIFY(commentSeenProvider(*f.scope).state().contains(QStringLiteral("a2")));
    QVERIFY(!commentSeenProvider(*f.scope).state().contains(QStringLiteral("a3")));

    // A record the feed does not hold is fetched and opened.
    f.fake.on("GET", kApi + "/content/old1",
              [](const FakeRequest&) { return FakeResponse::ok(HomeFixture::record("old1", "u1")); });
    pendingCommentJumpProvider(*f.scope).set(QStringLiteral("old1"));
    QTRY_COMPARE(flip.count(), 2);
    QCOMPARE(commentProvider(*f.scope).state().memoId(), QStringLiteral("old1"));
  }

  // A pending jump whose feed never came ends with its space and with its account: it opens no
  // comments later in another space or for the next user.
  void pendingJumpEndsWithItsSpaceAndAccount_data() {
    QTest::addColumn<bool>("signOut");
    QTest::newRow("another space") << false;
    QTest::newRow("signed out") << true;
  }
  void pendingJumpEndsWithItsSpaceAndAccount() {
    QFETCH(bool, signOut);
    HomeFixture f;
    f.feeds["A"] = Json::array();
    f.signIn();
    enterSpace(f, QStringLiteral("A"));
    EditPageModel page(*f.scope);
    page.setHasFlip(true);
    QSignalSpy flip(&page, &EditPageModel::flipRequested);
    // The record can be fetched, so a jump that outlived its space or account would open it.
    f.fake.on("GET", kApi + "/content/a1",
              [](const FakeRequest&) { return FakeResponse::ok(HomeFixture::record("a1", "u1")); });
    pendingCommentJumpProvider(*f.scope).set(QStringLiteral("a1"));
    f.settle(50);
    QVERIFY(pendingCommentJumpProvider(*f.scope).pending());
    if (signOut) {
      await(authControllerProvider(*f.scope).logout());
      f.signIn();
      await(userInfoProvider(*f.scope).fetch());
    }
    f.feeds["A"] = Json::array({HomeFixture::record("a1", "u1")});
    enterSpace(f, signOut ? QStringLiteral("A") : QStringLiteral("B"));
    f.settle(50);
    QVERIFY(!pendingCommentJumpProvider(*f.scope).pending());
    QCOMPARE(flip.count(), 0);
    QVERIFY(!commentProvider(*f.scope).state().memoHolder);
  }

  // The body's reactions, each on the transition it names.
  void bodyLoadsOnTransitions() {
    HomeFixture f;
    f.signIn();
    await(userInfoProvider(*f.scope).fetch());
    await(todayProvider(*f.scope).fetch());
    f.fake.clearLog();
    EditorBodyModel body(*f.scope);
    QSignalSpy wanted(&body, &EditorBodyModel::frameWanted);
    QCOMPARE(body.view(), QStringLiteral("wall"));
    body.frameDrawn();  // first show: today's first record, then the wall
    f.settle();
    QCOMPARE(publishProvider(*f.scope).state().infoSetting.id, QStringLiteral("t1"));
    QVERIFY(publishProvider(*f.scope).state().isCanEdit);
    QCOMPARE(f.count("GET", "/content/memos"), 1);
    // 3: entering a space loads its feed with the selected group.
    selectedGroupProvider(*f.scope).set(QStringLiteral("g1"));
    await(virtualProvider(*f.scope).fetch());
    watchProvider(*f.scope).changeTeam(virtualProvider(*f.scope).state().virtualObjectList[0]);
    f.settle();
    QCOMPARE(body.view(), QStringLiteral("feed"));
    QCOMPARE(f.fake.requestsTo(kApi + "/content/team").last().queryValue("group_id"), QStringLiteral("g1"));
    // 4: another group reloads.
    selectedGroupProvider(*f.scope).set(std::nullopt);
    f.settle();
    QCOMPARE(f.count("GET", "/content/team"), 2);
    // Back to personal (reaction 7 on a wall not yet loaded: personalLoadsTheWallAfterTheFrame).
    f.fake.clearLog();
    watchProvider(*f.scope).selectPersonal();
    body.frameDrawn();
    f.settle();
    // 9: composing on → off in personal refreshes the wall; 11: composing on asks for focus.
    QSignalSpy focus(&body, &EditorBodyModel::focusRequested);
    composingProvider(*f.scope).start();
    QCOMPARE(body.view(), QStringLiteral("compose"));
    body.frameDrawn();
    QCOMPARE(focus.count(), 1);
    composingProvider(*f.scope).stop();
    f.settle();
    QCOMPARE(f.count("GET", "/content/memos"), 1);
    // 12: turning editable asks for focus after the frame, unless the field has it.
    editorControllerProvider(*f.scope).setEditMode(EditorViewStatus::viewOnly);
    editorControllerProvider(*f.scope).setEditMode(EditorViewStatus::editable);
    QCOMPARE(focus.count(), 1);
    body.frameDrawn();
    QCOMPARE(focus.count(), 2);
    editorControllerProvider(*f.scope).setEditMode(EditorViewStatus::viewOnly);
    publishProvider(*f.scope).startCompose(false);  // a fresh, editable draft
    body.composeFocusChanged(true, nullptr);        // gaining focus turns the draft editable
    QCOMPARE(editorControllerProvider(*f.scope).state().viewStatus, EditorViewStatus::editable);
    body.frameDrawn();
    QCOMPARE(focus.count(), 2);
    QVERIFY(wanted.count() > 0);
  }

  // 7: entering personal loads the own wall, once the frame is drawn. The space is entered
  // before the user is known, so neither the first show nor the user's arrival loads the wall.
  void personalLoadsTheWallAfterTheFrame() {
    HomeFixture f;
    f.signIn();
    EditorBodyModel body(*f.scope);
    enterSpace(f, QStringLiteral("A"));
    await(userInfoProvider(*f.scope).fetch());
    body.frameDrawn();
    f.settle();
    QCOMPARE(body.view(), QStringLiteral("feed"));
    QVERIFY(!myRecordsProvider(*f.scope).state().loaded);
    QCOMPARE(f.count("GET", "/content/memos"), 0);
    watchProvider(*f.scope).selectPersonal();
    f.settle();
    QCOMPARE(f.count("GET", "/content/memos"), 0);
    body.frameDrawn();
    f.settle();
    QCOMPARE(f.count("GET", "/content/memos"), 1);
    QCOMPARE(column(*body.wallPages(), "recordId"), (QStringList{"m1", "m2"}));
  }

  // Reaction 2 never overwrites a focused field; an empty today list leaves the draft.
  void composeTextFollowsTheDraft() {
    HomeFixture f;
    f.signIn();
    EditorBodyModel body(*f.scope);
    publishProvider(*f.scope).setContent(QStringLiteral("loaded"));
    QCOMPARE(body.composeText(), QStringLiteral("loaded"));
    body.composeFocusChanged(true, nullptr);
    body.composeEdited(QStringLiteral("typing"));
    publishProvider(*f.scope).setContent(QStringLiteral("from elsewhere"));
    QCOMPARE(body.composeText(), QStringLiteral("typing"));
    body.composeFocusChanged(false, nullptr);
    publishProvider(*f.scope).setContent(QStringLiteral("kept"));
    QVERIFY(todayProvider(*f.scope).state().todayList.isEmpty());
    body._loadSelectedPersonal();
    QCOMPARE(publishProvider(*f.scope).state().contentSetting.content, QStringLiteral("kept"));
  }

  // A member chosen elsewhere animates the pager; page reports meanwhile are ignored; the
  // member already shown does nothing.
  void feedPagerFollowsTheSelectedMember() {
    HomeFixture f;
    f.signIn();
    enterSpace(f, QStringLiteral("A"));
    watchProvider(*f.scope).selectUser(QStringLiteral("u1"));
    EditorBodyModel body(*f.scope);
    body.setFeedPagerAttached(true);
    QSignalSpy animate(&body, &EditorBodyModel::feedAnimateRequested);
    watchProvider(*f.scope).selectUser(QStringLiteral("me"));
    body.frameDrawn();
    QCOMPARE(animate.count(), 1);
    QCOMPARE(animate.last().at(0).toInt(), 2);
    QVERIFY(body.animating());
    body.feedPageTurned(1);  // passed on the way
    QCOMPARE(watchProvider(*f.scope).state().selectedUserId, QStringLiteral("me"));
    body.feedMoveFinished();
    QVERIFY(!body.animating());
    body.setFeedPage(2);
    watchProvider(*f.scope).selectUser(QStringLiteral("u2"));
    watchProvider(*f.scope).selectUser(QStringLiteral("me"));
    body.frameDrawn();
    QCOMPARE(animate.count(), 1);
    // A user's swipe selects the member and loads the record read-only.
    body.feedPageTurned(0);
    QCOMPARE(watchProvider(*f.scope).state().selectedUserId, QStringLiteral("u1"));
    QCOMPARE(publishProvider(*f.scope).state().infoSetting.id, QStringLiteral("a1"));
    QVERIFY(!publishProvider(*f.scope).state().isCanEdit);
  }

  // The feed's member on display is the draft's record: a feed without the selected member
  // selects its first page's member after the frame; a turn selects its page's member (not past
  // the end); a compose cancelled over the feed gives way to the member's record again; outside
  // the feed view nothing loads.
  void feedDescribesItsMember() {
    HomeFixture f;
    f.signIn();
    enterSpace(f, QStringLiteral("A"));
    EditorBodyModel body(*f.scope);
    body.setFeedPagerAttached(true);
    const auto selected = [&f] { return watchProvider(*f.scope).state().selectedUserId; };
    const auto draft = [&f] { return publishProvider(*f.scope).state(); };
    QCOMPARE(selected(), QString());
    body.frameDrawn();
    QCOMPARE(selected(), QStringLiteral("u1"));
    QCOMPARE(draft().infoSetting.id, QStringLiteral("a1"));
    QVERIFY(!draft().isCanEdit);
    body.feedPageTurned(3);
    body.frameDrawn();
    QCOMPARE(selected(), QStringLiteral("u1"));
    body.feedPageTurned(2);
    QCOMPARE(selected(), QStringLiteral("me"));
    QCOMPARE(draft().infoSetting.id, QStringLiteral("a3"));
    body.frameDrawn();

    publishProvider(*f.scope).startCompose(true);
    composingProvider(*f.scope).start();
    publishProvider(*f.scope).setContent(QStringLiteral("abandoned"));
    body.frameDrawn();
    QCOMPARE(draft().contentSetting.content, QStringLiteral("abandoned"));
    composingProvider(*f.scope).stop();
    QCOMPARE(body.view(), QStringLiteral("feed"));
    body.frameDrawn();
    QCOMPARE(draft().infoSetting.id, QStringLiteral("a3"));
    QCOMPARE(draft().contentSetting.content, QStringLiteral("hello"));
    QVERIFY(!draft().isCanEdit);

    // The personal view loads no feed record, even when the selected member is lost.
    watchProvider(*f.scope).selectPersonal();
    publishProvider(*f.scope).startCompose(false);
    await(spaceFeedProvider(*f.scope).load(QStringLiteral("A"), std::nullopt, true));
    body.frameDrawn();
    f.settle();
    body.frameDrawn();
    QCOMPARE(draft().infoSetting.id, QString());
  }

  // After a post to the space the user is the member shown: the ring and the card go to the
  // own new record, and the draft describes it once the reloaded feed holds it.
  void postShowsTheOwnRecord() {
    HomeFixture f;
    f.signIn();
    await(userInfoProvider(*f.scope).fetch());
    enterSpace(f, QStringLiteral("A"));
    watchProvider(*f.scope).selectUser(QStringLiteral("u1"));
    EditorBodyModel body(*f.scope);
    body.setFeedPagerAttached(true);
    body.frameDrawn();
    QCOMPARE(publishProvider(*f.scope).state().infoSetting.id, QStringLiteral("a1"));
    EditPageModel page(*f.scope);
    page._startCompose();
    publishProvider(*f.scope).setContent(QStringLiteral("shipped it"));
    page._publish();
    f.feeds["A"] = Json::array({HomeFixture::record("new", "me", "shipped it"),
                                HomeFixture::record("a1", "u1"), HomeFixture::record("a2", "u2")});
    page.answerPreview(true);
    QTRY_COMPARE(toastText(*f.scope), QStringLiteral("Published"));
    QCOMPARE(watchProvider(*f.scope).state().selectedUserId, QStringLiteral("me"));
    QTRY_COMPARE(spaceFeedProvider(*f.scope).state().items.first().id, QStringLiteral("new"));
    body.frameDrawn();
    QCOMPARE(publishProvider(*f.scope).state().infoSetting.id, QStringLiteral("new"));
    QVERIFY(!publishProvider(*f.scope).state().isCanEdit);
    QCOMPARE(EditPageModel::_displayedTeamCard(spaceFeedProvider(*f.scope).state(),
                                               watchProvider(*f.scope).state())
                 ->id,
             QStringLiteral("new"));
  }

  // The own wall's page on display is the draft's record: after the frame of every change of the
  // wall, from the page the user turned to, again when the wall shows after a cancelled compose,
  // and not past the end of a wall that shrank. The filter goes back to page 0 and asks again.
  void wallDescribesItsPage() {
    HomeFixture f;
    f.signIn();
    await(userInfoProvider(*f.scope).fetch());
    EditorBodyModel body(*f.scope);
    body.setWallPagerAttached(true);
    QSignalSpy jump(&body, &EditorBodyModel::wallJumpRequested);
    const auto draft = [&f] { return publishProvider(*f.scope).state(); };
    await(myRecordsProvider(*f.scope).load());
    body.frameDrawn();
    QCOMPARE(draft().infoSetting.id, QStringLiteral("m1"));
    QVERIFY(!draft().isCanEdit);
    body.wallPageTurned(1);
    QCOMPARE(body.wallIndex(), 1);
    QCOMPARE(draft().infoSetting.id, QStringLiteral("m2"));

    // A compose begun, written in and cancelled: the wall describes its page again.
    const auto composeAndCancel = [&] {
      publishProvider(*f.scope).startCompose(false);
      composingProvider(*f.scope).start();
      publishProvider(*f.scope).setContent(QStringLiteral("abandoned"));
      body.frameDrawn();
      composingProvider(*f.scope).stop();
      body.frameDrawn();
    };
    composeAndCancel();
    QCOMPARE(draft().infoSetting.id, QStringLiteral("m2"));
    QCOMPARE(draft().contentSetting.content, QStringLiteral("hello"));
    f.settle();  // the refresh after composing

    // Cancelled while a load of the wall is still on its way, so that the refresh after
    // composing starts nothing: the wall shown again describes its page all the same.
    f.fake.on("GET", kApi + "/content/memos", [](const FakeRequest&) {
      return FakeResponse::held(
          "wall",
          FakeResponse::ok(Json::array({HomeFixture::record("m1", "me"), HomeFixture::record("m2", "me")})));
    });
    myRecordsProvider(*f.scope).refresh();
    QTRY_COMPARE(f.fake.heldCount("wall"), 1);
    body.frameDrawn();
    composeAndCancel();
    QCOMPARE(draft().infoSetting.id, QStringLiteral("m2"));
    QCOMPARE(draft().contentSetting.content, QStringLiteral("hello"));
    f.fake.release("wall");
    f.settle();

    f.fake.on("GET", kApi + "/content/memos", [](const FakeRequest&) {
      return FakeResponse::ok(Json::array({HomeFixture::record("m1", "me")}));
    });
    // The wall shrank below the page shown (its last record deleted): the pager shows the last
    // page, and the draft describes it.
    jump.clear();
    await(myRecordsProvider(*f.scope).refresh());
    body.frameDrawn();
    QCOMPARE(body.wallIndex(), 0);
    QCOMPARE(jump.count(), 1);
    QCOMPARE(jump.last().at(0).toInt(), 0);
    QCOMPARE(draft().infoSetting.id, QStringLiteral("m1"));

    jump.clear();
    body._footprintFilter();
    QCOMPARE(body.wallIndex(), 0);
    QCOMPARE(jump.count(), 1);
    QVERIFY(myRecordsProvider(*f.scope).state().pocketOnly);
    f.settle();
    QCOMPARE(f.fake.requestsTo(kApi + "/content/memos").last().queryValue("pocket"), QStringLiteral("only"));
    body.frameDrawn();
    QCOMPARE(draft().infoSetting.id, QStringLiteral("m1"));
  }

  // A cold start in "My records": the wall waits for the user, loads once they are known (no
  // spinner for ever); a change of space mode puts the editor back to view-only.
  void personalColdStartAndModeChange() {
    HomeFixture f;
    f.signIn();
    EditorBodyModel body(*f.scope);
    EditPageModel page(*f.scope);
    body.frameDrawn();
    f.settle();
    QCOMPARE(body.view(), QStringLiteral("wall"));
    await(userInfoProvider(*f.scope).fetch());
    QTRY_VERIFY(myRecordsProvider(*f.scope).state().loaded);
    QVERIFY(!body.wallLoading());
    QVERIFY(f.count("GET", "/content/memos") >= 1);
    QCOMPARE(column(*body.wallPages(), "recordId"), (QStringList{"m1", "m2"}));

    editorControllerProvider(*f.scope).setEditMode(EditorViewStatus::editable);
    enterSpace(f, QStringLiteral("A"));
    QCOMPARE(editorControllerProvider(*f.scope).state().viewStatus, EditorViewStatus::viewOnly);
    editorControllerProvider(*f.scope).setEditMode(EditorViewStatus::editable);
    watchProvider(*f.scope).selectPersonal();
    QCOMPARE(editorControllerProvider(*f.scope).state().viewStatus, EditorViewStatus::viewOnly);
  }

  // A wall that empties (the filter on with no footprints, the last record deleted) leaves no
  // record in the draft: the comments tab and the visibility control describe nothing gone.
  void emptiedWallClearsTheDraft() {
    HomeFixture f;
    f.signIn();
    await(userInfoProvider(*f.scope).fetch());
    EditorBodyModel body(*f.scope);
    EditPageModel page(*f.scope);
    await(myRecordsProvider(*f.scope).load());
    body.frameDrawn();
    QCOMPARE(publishProvider(*f.scope).state().infoSetting.id, QStringLiteral("m1"));
    QVERIFY(page.tabVisible());
    f.fake.on("GET", kApi + "/content/memos",
              [](const FakeRequest&) { return FakeResponse::ok(Json::array()); });
    body._footprintFilter();
    QTRY_VERIFY(myRecordsProvider(*f.scope).state().loaded && !myRecordsProvider(*f.scope).state().loading);
    body.frameDrawn();
    QCOMPARE(publishProvider(*f.scope).state().infoSetting.id, QString());
    QCOMPARE(publishProvider(*f.scope).state().infoSetting.getType, PublishGetType::create);
    QVERIFY(!page.tabVisible());
  }

  // Today's first record arriving while the user composes in "My records" (a slow start-up, or
  // right after choosing "My records") leaves the draft being written alone.
  void todaysRecordNeverReplacesADraft() {
    HomeFixture f;
    f.signIn();
    await(userInfoProvider(*f.scope).fetch());
    EditorBodyModel body(*f.scope);
    EditPageModel page(*f.scope);
    page._startCompose();
    publishProvider(*f.scope).setContent(QStringLiteral("my own words"));
    body.frameDrawn();  // the first show, while composing
    await(todayProvider(*f.scope).fetch());
    f.settle();
    body.frameDrawn();
    QCOMPARE(publishProvider(*f.scope).state().contentSetting.content, QStringLiteral("my own words"));
    QCOMPARE(publishProvider(*f.scope).state().infoSetting.getType, PublishGetType::create);
    QVERIFY(publishProvider(*f.scope).state().isCanEdit);
  }

  // A change of the signed-in user ends composing and empties the draft, so the next account
  // never sees the previous one's composing view, nor posts its text; the refresh of what is
  // shown runs again.
  void anotherUserLeavesNoDraft() {
    HomeFixture f;
    f.signIn();
    await(userInfoProvider(*f.scope).fetch());
    EditPageModel page(*f.scope);
    page._startCompose();
    publishProvider(*f.scope).setContent(QStringLiteral("not yours"));
    QVERIFY(composingProvider(*f.scope).state());
    await(authControllerProvider(*f.scope).logout());
    QVERIFY(!composingProvider(*f.scope).state());
    QCOMPARE(publishProvider(*f.scope).state(), PublishState{});
  }

  // A forced refresh empties and refills the feed: the pager returns to the selected member's
  // page, and the selected member stays; also when the body was hidden during the reload (the
  // comment face up) and shows again later.
  void forcedRefreshKeepsTheMember_data() {
    QTest::addColumn<bool>("hidden");
    QTest::newRow("shown") << false;
    QTest::newRow("hidden meanwhile") << true;
  }
  void forcedRefreshKeepsTheMember() {
    QFETCH(bool, hidden);
    HomeFixture f;
    f.signIn();
    enterSpace(f, QStringLiteral("A"));
    watchProvider(*f.scope).selectUser(QStringLiteral("u2"));
    EditorBodyModel body(*f.scope);
    body.setFeedPagerAttached(true);
    QCOMPARE(body.feedInitialPage(), 1);
    QSignalSpy jump(&body, &EditorBodyModel::feedJumpRequested);
    QSignalSpy wanted(&body, &EditorBodyModel::frameWanted);
    if (hidden) body.setShown(false);
    await(spaceFeedProvider(*f.scope).load(QStringLiteral("A"), std::nullopt, true));
    body.setFeedPage(0);  // the emptied pager sits on page 0
    body.frameDrawn();
    if (hidden) {
      QCOMPARE(jump.count(), 0);
      wanted.clear();
      body.setShown(true);
      QCOMPARE(wanted.count(), 1);
      body.frameDrawn();
    }
    QCOMPARE(jump.count(), 1);
    QCOMPARE(jump.last().at(0).toInt(), 1);
    QCOMPARE(watchProvider(*f.scope).state().selectedUserId, QStringLiteral("u2"));
    QAbstractItemModelTester tester(body.feedPages(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(column(*body.feedPages(), "recordId"), (QStringList{"a1", "a2", "a3"}));
  }

  // 10: a new first record on the wall brings it back to page 0.
  void wallReturnsToTheFirstPage() {
    HomeFixture f;
    f.signIn();
    await(userInfoProvider(*f.scope).fetch());
    EditorBodyModel body(*f.scope);
    body.setWallPagerAttached(true);
    QSignalSpy jump(&body, &EditorBodyModel::wallJumpRequested);
    await(myRecordsProvider(*f.scope).load());
    body.frameDrawn();
    QCOMPARE(jump.count(), 1);  // "" → "m1"
    body.setWallIndex(1);
    await(myRecordsProvider(*f.scope).refresh());  // same first record
    body.frameDrawn();
    QCOMPARE(jump.count(), 1);
    QCOMPARE(body._wallIndex, 1);
    f.fake.on("GET", kApi + "/content/memos", [](const FakeRequest&) {
      return FakeResponse::ok(
          Json::array({HomeFixture::record("m0", "me"), HomeFixture::record("m1", "me")}));
    });
    await(myRecordsProvider(*f.scope).refresh());
    body.frameDrawn();
    QCOMPARE(jump.count(), 2);
    QCOMPARE(body._wallIndex, 0);
  }

  void groupChips_data() {
    QTest::addColumn<QString>("groups");
    QTest::addColumn<bool>("topics");
    QTest::addColumn<bool>("bar");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("no groups, matters off") << "[]" << false << false << QStringList{};
    QTest::newRow("no groups, matters on") << "[]" << true << true << QStringList{};
    QTest::newRow("groups") << R"([{"id":"g1","name":"Design"},{"id":"g2","name":""}])" << false << true
                            << QStringList{"All", "Design", "Group"};
  }
  void groupChips() {
    QFETCH(QString, groups);
    QFETCH(bool, topics);
    QFETCH(bool, bar);
    QFETCH(QStringList, labels);
    HomeFixture f;
    f.fake.on("GET", kApi + "/user/groups",
              [groups](const FakeRequest&) { return FakeResponse::ok(Json::parse(groups.toStdString())); });
    f.fake.on("GET", kApi + "/team/detail", [topics](const FakeRequest&) {
      return FakeResponse::ok(Json{{"id", "A"}, {"topic_enabled", topics}});
    });
    f.signIn();
    GroupChipsModel chips(*f.scope);
    QAbstractItemModelTester tester(&chips, QAbstractItemModelTester::FailureReportingMode::QtTest);
    enterSpace(f, QStringLiteral("A"));
    f.settle();
    QCOMPARE(chips.barVisible(), bar);
    QCOMPARE(column(chips, "label"), labels);
    if (labels.isEmpty()) return;
    QCOMPARE(column(chips, "selected"), (QStringList{"true", "false", "false"}));
    chips.tap(1);
    QCOMPARE(selectedGroupProvider(*f.scope).state(), std::optional<QString>(QStringLiteral("g1")));
    QCOMPARE(column(chips, "selected"), (QStringList{"false", "true", "false"}));
    chips.tap(0);
    QCOMPARE(selectedGroupProvider(*f.scope).state(), std::nullopt);
  }

  // A group chip reloads the feed with "group_id"; the strip shows that group's members only.
  void groupReloadsTheFeed() {
    HomeFixture f;
    f.fake.on("GET", kApi + "/content/team", [&f](const FakeRequest& r) {
      if (r.queryValue("group_id") == QLatin1String("g1"))
        return FakeResponse::ok(Json::array({HomeFixture::record("a1", "u1")}));
      return FakeResponse::ok(f.feeds.value(r.queryValue("team_id")));
    });
    f.signIn();
    enterSpace(f, QStringLiteral("A"));
    EditorBodyModel body(*f.scope);
    MemberStripModel strip(*f.scope);
    QCOMPARE(strip.rowCount(), 3);
    GroupChipsModel chips(*f.scope);
    f.settle();
    chips.tap(1);
    QTRY_COMPARE(strip.rowCount(), 1);
    QCOMPARE(f.fake.requestsTo(kApi + "/content/team").last().queryValue("group_id"), QStringLiteral("g1"));
    QCOMPARE(column(strip, "authorId"), QStringList{"u1"});
  }

  // The system author's record is a feed page without an avatar; a tap selects and loads, a tap
  // on the selected member does nothing.
  void memberStrip() {
    HomeFixture f;
    f.feeds["A"] = Json::array({HomeFixture::record("s1", kOfficialAuthorId), HomeFixture::record("a1", "u1"),
                                HomeFixture::record("a2", "u2")});
    f.signIn();
    MemberStripModel strip(*f.scope);
    QAbstractItemModelTester tester(&strip, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(strip.emptyText(), QStringLiteral("No one has recorded in this space yet"));
    f.fake.on("GET", kApi + "/content/team", [&f](const FakeRequest& r) {
      return FakeResponse::held("feed", FakeResponse::ok(f.feeds.value(r.queryValue("team_id"))));
    });
    spaceFeedProvider(*f.scope).load(QStringLiteral("A"), std::nullopt);
    QCOMPARE(strip.emptyText(), QStringLiteral("Loading…"));
    QTRY_COMPARE(f.fake.heldCount("feed"), 1);
    f.fake.release("feed");
    QTRY_COMPARE(strip.rowCount(), 2);
    QCOMPARE(strip.emptyText(), QString());
    QCOMPARE(column(strip, "recordId"), (QStringList{"a1", "a2"}));
    strip.tap(1);
    QCOMPARE(watchProvider(*f.scope).state().selectedUserId, QStringLiteral("u2"));
    QCOMPARE(publishProvider(*f.scope).state().infoSetting.id, QStringLiteral("a2"));
    QVERIFY(!publishProvider(*f.scope).state().isCanEdit);
    QCOMPARE(column(strip, "selected"), (QStringList{"false", "true"}));
    publishProvider(*f.scope).startCompose(true);
    strip.tap(1);  // already selected: the draft is not touched
    QVERIFY(publishProvider(*f.scope).state().infoSetting.id.isEmpty());
  }

  // A glow ends at its time: fresh activity found by the glow's second poll lights the author
  // for 15 s, and the strip goes dark exactly then.
  void glowEndsAtItsTime() {
    HomeFixture f;
    auto activityAt = std::make_shared<qint64>(0);
    f.fake.on("GET", kApi + "/content/activity", [activityAt](const FakeRequest&) {
      return FakeResponse::ok(Json{{"activity", {{"a1", *activityAt}}}});
    });
    f.signIn();
    enterSpace(f, QStringLiteral("A"));
    MemberStripModel strip(*f.scope);
    activityPulseProvider(*f.scope);
    *activityAt = f.tp.clock->nowMs() - 600000;
    f.tp.clock->advance(12000ms);  // the baseline
    QTRY_COMPARE(f.count("GET", "/content/activity"), 1);
    *activityAt = f.tp.clock->nowMs() + 12000 - 1000;
    f.tp.clock->advance(12000ms);
    QTRY_COMPARE(column(strip, "glowing"), (QStringList{"true", "false", "false"}));
    f.tp.clock->advance(14999ms);
    QCOMPARE(column(strip, "glowing"), (QStringList{"true", "false", "false"}));
    f.tp.clock->advance(1ms);
    QCOMPARE(column(strip, "glowing"), (QStringList{"false", "false", "false"}));
  }

  // Today's dot follows the local date (the test runs in a zone east of UTC).
  void todaysDotAcrossLocalMidnight_data() {
    QTest::addColumn<QString>("created");
    QTest::addColumn<bool>("today");
    QTest::newRow("23:30 local yesterday") << "2026-12-15T23:30:00+08:00" << false;
    QTest::newRow("00:10 local today") << "2026-12-16T00:10:00+08:00" << true;
  }
  void todaysDotAcrossLocalMidnight() {
    QFETCH(QString, created);
    QFETCH(bool, today);
    HomeFixture f;
    QCOMPARE(QDateTime::currentDateTime().offsetFromUtc(), 8 * 3600);
    f.tp.clock->setNow(QDateTime(QDate(2026, 12, 16), QTime(9, 0), QTimeZone("Asia/Shanghai")));
    Json r = HomeFixture::record("a1", "u1");
    r["created_time"] = created.toStdString();
    f.feeds["A"] = Json::array({r});
    f.signIn();
    enterSpace(f, QStringLiteral("A"));
    MemberStripModel strip(*f.scope);
    QCOMPARE(column(strip, "today"), QStringList{today ? "true" : "false"});
  }

  // The switcher: check marks, the untitled space, entering a space with touch and group reset.
  void spaceSwitcher() {
    HomeFixture f;
    f.teams.push_back({{"id", "C"}, {"name", ""}});
    f.signIn();
    await(virtualProvider(*f.scope).fetch());
    SpaceSwitchModel rows(*f.scope);
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(column(rows, "title"), (QStringList{"My records", "Crew", "Band", "Untitled space"}));
    QCOMPARE(column(rows, "chosen"), (QStringList{"true", "false", "false", "false"}));
    selectedGroupProvider(*f.scope).set(QStringLiteral("g1"));
    QSignalSpy closed(&rows, &SpaceSwitchModel::closeRequested);
    rows.choose(2);  // Band
    QCOMPARE(closed.count(), 1);
    QCOMPARE(selectedGroupProvider(*f.scope).state(), std::nullopt);
    QTRY_COMPARE(f.count("POST", "/team/touch"), 1);
    QCOMPARE(QString::fromStdString(
                 f.fake.requestsTo(kApi + "/team/touch")[0].json().value("team_id", std::string())),
             QStringLiteral("B"));
    // The open sheet follows: Band moved first and is chosen.
    QCOMPARE(column(rows, "title"), (QStringList{"My records", "Band", "Crew", "Untitled space"}));
    QCOMPARE(column(rows, "chosen"), (QStringList{"false", "true", "false", "false"}));
    // The personal row: the personal view and today's records again.
    f.fake.clearLog();
    rows.choose(0);
    QCOMPARE(closed.count(), 2);
    QCOMPARE(column(rows, "chosen"), (QStringList{"true", "false", "false", "false"}));
    f.settle();
    QCOMPARE(f.count("GET", "/content/today"), 1);
  }

  // A failed touch still switches and shows nothing.
  void failedTouchStillSwitches() {
    HomeFixture f;
    f.fake.on("POST", kApi + "/team/touch",
              [](const FakeRequest&) { return FakeResponse::error(500, 500, "server_error"); });
    f.signIn();
    await(virtualProvider(*f.scope).fetch());
    SpaceSwitchModel rows(*f.scope);
    rows.choose(1);
    f.settle();
    QCOMPARE(watchProvider(*f.scope).state().virtualInfoObject->id, QStringLiteral("A"));
    QCOMPARE(toastText(*f.scope), QString());
  }

  // Settings: the sheet closes first, then "/setting" is pushed.
  void settingsOverAClosedSheet() {
    HomeFixture f;
    f.signIn();
    routerProvider(*f.scope).go(QStringLiteral("/home"));
    SpaceSwitchModel rows(*f.scope);
    QString locationAtClose;
    connect(&rows, &SpaceSwitchModel::closeRequested, this,
            [&] { locationAtClose = routerProvider(*f.scope).location(); });
    rows.openSettings();
    QCOMPARE(locationAtClose, QStringLiteral("/home"));
    QCOMPARE(routerProvider(*f.scope).location(), QStringLiteral("/setting"));
  }
};

QTEST_MAIN(TestMainPage)
#include "tst_main_page.moc"
