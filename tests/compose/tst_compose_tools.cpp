// The composing toolbar, the card palette, the visibility and goal sheets, the goal period and
// the status bar, over real holders against the loopback fake service.
#include "../home/home_fixture.h"
#include "core/platform/file_picker.h"
#include "features/editor/presentation/card_palette_model.h"
#include "features/editor/presentation/editor_controller.h"
#include "features/editor/presentation/editor_status_bar_model.h"
#include "features/editor/presentation/editor_toolbar_model.h"
#include "features/editor/presentation/goal_period.h"
#include "features/editor/presentation/okr_dialog_model.h"
#include "features/editor/presentation/permission_dialog_model.h"
#include "features/editor/presentation/publish_controller.h"
#include "features/editor/presentation/visibility_saver.h"
#include "features/team/team.h"
#include "features/team/virtual_controller.h"
#include "features/team/watch_controller.h"
#include "features/user/user_info_controller.h"
#include "l10n/app_localizations.h"
#include "shared/util/toast_util.h"
#include "shared/widgets/emoji_insertion.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace quarn;
using namespace quarn::test;

namespace {

struct ComposeFixture : HomeFixture {
  QString detail = R"({"id":"A","visibility":1,"topic_enabled":true,"goal_enabled":true})";
  bool holdDetail = false;
  int permissionStatus = 200;
  bool holdPermission = false;

  // `home`: the profile folder the scope sees (where the AI session folder is looked for).
  explicit ComposeFixture(const QString& home = {}) {
    if (!home.isEmpty()) {
      tp.env[QStringLiteral("USERPROFILE")] = home;
      scope = std::make_unique<RootScope>(tp.platform());
    }
    fake.on("GET", kApi + "/team/detail", [this](const FakeRequest&) {
      FakeResponse answer = FakeResponse::ok(Json::parse(detail.toStdString()));
      return holdDetail ? FakeResponse::held(QStringLiteral("detail"), answer) : answer;
    });
    fake.on("PUT", kApi + "/content/permission", [this](const FakeRequest&) {
      FakeResponse answer = permissionStatus == 200 ? FakeResponse::ok(Json::object())
                                                    : FakeResponse::error(permissionStatus, permissionStatus,
                                                                          QStringLiteral("server_error"));
      return holdPermission ? FakeResponse::held(QStringLiteral("perm"), answer) : answer;
    });
    signIn();
    await(userInfoProvider(*scope).fetch());
  }

  PublishController& draft() { return publishProvider(*scope); }
  FakeFilePicker& picker() { return *tp.filePicker; }

  void enter(const QString& id) {
    await(virtualProvider(*scope).fetch());
    for (const auto& e : virtualProvider(*scope).state().virtualObjectList)
      if (e.id == id) await(watchProvider(*scope).changeTeam(e));
    settle(50);
  }
  void personal() { watchProvider(*scope).selectPersonal(); }

  // An existing record loaded read-only, as the walls show it.
  void show(const QString& id, const QString& author, int permissions = 1) {
    ContentInfo c;
    c.id = id;
    c.userId = author;
    c.permissions = permissions;
    c.createdTime = QDateTime(QDate(2026, 12, 1), QTime(9, 30), Qt::UTC);
    draft().loadContent(c, false);
  }
  QList<FakeRequest> puts() const { return fake.requestsTo(kApi + "/content/permission"); }
};

QStringList column(const QAbstractItemModel& m, const QByteArray& role) {
  const int r = m.roleNames().key(role);
  QStringList out;
  for (int i = 0; i < m.rowCount(); ++i) out << m.index(i, 0).data(r).toString();
  return out;
}

QStringList paths(const QString& dir, const QStringList& names) {
  QStringList out;
  for (const QString& n : names) out << QDir(dir).filePath(n);
  return out;
}

QDateTime local(int y, int mo, int d, int h = 0, int mi = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi));
}

}  // namespace

class TestComposeTools : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void init() { setGlobalL10n(lookupAppLocalizations(QStringLiteral("en"))); }

  // ---- Toolbar ----

  void pickTable_data() {
    QTest::addColumn<int>("draftType");  // file type code of the draft: 1 none, 2 pictures, 3 video
    QTest::addColumn<int>("draftCount");
    QTest::addColumn<QStringList>("picked");  // empty: cancelled
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("toast");
    QTest::newRow("7 + 3 refused") << 2 << 7 << QStringList{"x1.jpg", "x2.png", "x3.gif"} << 2 << 7
                                   << "Up to nine images";
    QTest::newRow("7 + 2 added") << 2 << 7 << QStringList{"x1.jpg", "x2.webp"} << 2 << 9 << "";
    QTest::newRow("video with images") << 1 << 0 << QStringList{"a.jpg", "clip.mp4", "b.png"} << 3 << 1
                                       << "Only one video at a time; kept the first";
    QTest::newRow("video alone replaces images") << 2 << 3 << QStringList{"clip.MOV"} << 3 << 1 << "";
    QTest::newRow("images onto a video")
        << 3 << 1 << QStringList{"x1.jpg"} << 3 << 1 << "Video and images can't be sent together";
    QTest::newRow("same file twice") << 2 << 1 << QStringList{"d0.jpg"} << 2 << 1 << "";
    QTest::newRow("upper-case name") << 1 << 0 << QStringList{"IMG_0001.JPG"} << 2 << 1 << "";
    QTest::newRow("cancelled") << 2 << 2 << QStringList{} << 2 << 2 << "";
    QTest::newRow("text named .jpg refused") << 2 << 1 << QStringList{"x1.png", "notes.jpg"} << 2 << 1
                                             << "“notes.jpg” is not a picture that can be read";
    QTest::newRow("missing file refused")
        << 1 << 0 << QStringList{"gone.jpg"} << 1 << 0 << "“gone.jpg” is not a picture that can be read";
  }
  void pickTable() {
    QFETCH(int, draftType);
    QFETCH(int, draftCount);
    QFETCH(QStringList, picked);
    QFETCH(int, type);
    QFETCH(int, count);
    QFETCH(QString, toast);
    ComposeFixture f;
    QTemporaryDir dir;
    f.draft().startCompose(false);
    QStringList existing;
    for (int i = 0; i < draftCount; ++i)
      existing << QStringLiteral("d%1.%2").arg(i).arg(draftType == 3 ? "mp4" : "jpg");
    if (draftCount > 0) f.draft().setAssets(draftType, paths(dir.path(), existing));
    if (picked.isEmpty())
      f.picker().answer.reset();
    else
      f.picker().answer = paths(dir.path(), picked);
    // Real pictures for the picked names (a text for "notes", nothing for "gone").
    for (const QString& name : picked) {
      const QString file = QDir(dir.path()).filePath(name);
      if (name.startsWith(QLatin1String("notes"))) {
        QFile text(file);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture");
      } else if (!name.startsWith(QLatin1String("gone")) &&
                 EditorToolbarModel::imageExtensions().contains(QFileInfo(name).suffix().toLower()) &&
                 !name.endsWith(QLatin1String(".gif"))) {
        QImage picture(8, 6, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(file, QFileInfo(name).suffix().toLower().toLatin1().constData()));
      }
    }
    EditorToolbarModel tools(*f.scope);
    await(tools._pickMedia(&tools));
    QCOMPARE(f.draft().fileTypeCode(), type);
    QCOMPARE(f.draft().state().aVSetting.uploadedList.size(), count);
    QCOMPARE(toastProvider(*f.scope).text(), toast);
    QCOMPARE(f.picker().requests.size(), 1);
    QCOMPARE(f.picker().requests.first().title, QStringLiteral("Choose image or video"));
    QVERIFY(f.picker().requests.first().several);
    QCOMPARE(f.picker().requests.first().extensions.size(), 12);
    QCOMPARE(tools.mediaEnabled(), type != 3);
    QVERIFY(!EditorToolbarModel::picking());
  }

  void secondTapWhileTheDialogIsOpen() {
    ComposeFixture f;
    QTemporaryDir dir;
    f.draft().startCompose(false);
    f.picker().hold = true;
    f.picker().answer = paths(dir.path(), {"one.jpg"});
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(f.picker().answer->first(), "jpg"));
    EditorToolbarModel a(*f.scope);
    EditorToolbarModel b(*f.scope);  // another toolbar of the process
    a.pickMedia(&a);
    QVERIFY(EditorToolbarModel::picking());
    a.pickMedia(&a);
    b.pickMedia(&b);
    QCOMPARE(f.picker().requests.size(), 1);
    f.picker().release();
    QTRY_VERIFY(!EditorToolbarModel::picking());
    QCOMPARE(f.draft().state().aVSetting.uploadedList.size(), 1);
    a.pickMedia(&a);  // free again
    QCOMPARE(f.picker().requests.size(), 2);
    f.picker().release();
    QTRY_VERIFY(!EditorToolbarModel::picking());
  }

  // A dialog that cannot open says so; the draft and the flag are as before.
  void dialogThatCannotOpen() {
    ComposeFixture f;
    QTemporaryDir dir;
    f.draft().startCompose(false);
    const QString kept = QDir(dir.path()).filePath(QStringLiteral("kept.png"));
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(kept));
    f.draft().setAssets(2, {kept});
    f.picker().fail = true;
    EditorToolbarModel tools(*f.scope);
    await(tools._pickMedia(&tools));
    QCOMPARE(toastProvider(*f.scope).text(), QStringLiteral("The file dialog could not open"));
    QCOMPARE(f.draft().state().aVSetting.uploadedList.size(), 1);
    QVERIFY(!EditorToolbarModel::picking());
    f.picker().fail = false;
    f.picker().answer = QStringList{kept};
    await(tools._pickMedia(&tools));
    QCOMPARE(f.picker().requests.size(), 2);
  }

  void filtersMatchAnyCase() {
    const QStringList patterns = caseBlindPatterns(EditorToolbarModel::imageExtensions());
    auto offered = [&](const QString& name) {
      for (const QString& p : patterns)
        if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(p)).match(name).hasMatch())
          return true;
      return false;
    };
    QVERIFY(offered(QStringLiteral("IMG_0001.JPG")));
    QVERIFY(offered(QStringLiteral("photo.Jpeg")));
    QVERIFY(offered(QStringLiteral("a.png")));
    QVERIFY(!offered(QStringLiteral("notes.txt")));
    QVERIFY(!offered(QStringLiteral("JPG")));
  }

  void toolVisibility_data() {
    QTest::addColumn<QString>("space");   // "" personal
    QTest::addColumn<QString>("detail");  // "" still loading
    QTest::addColumn<bool>("goal");
    QTest::addColumn<bool>("matter");
    QTest::newRow("personal") << ""
                              << R"({"id":"A","topic_enabled":true})" << true << false;
    QTest::newRow("space loading") << "A"
                                   << "" << true << false;
    QTest::newRow("goal_enabled off")
        << "A"
        << R"({"id":"A","goal_enabled":false,"topic_enabled":true})" << false << true;
    QTest::newRow("topic_enabled off") << "A"
                                       << R"({"id":"A","topic_enabled":false})" << true << false;
    QTest::newRow("both on") << "A"
                             << R"({"id":"A","goal_enabled":true,"topic_enabled":true})" << true << true;
  }
  void toolVisibility() {
    QFETCH(QString, space);
    QFETCH(QString, detail);
    QFETCH(bool, goal);
    QFETCH(bool, matter);
    ComposeFixture f;
    f.holdDetail = detail.isEmpty();
    if (!detail.isEmpty()) f.detail = detail;
    if (space.isEmpty())
      f.personal();
    else
      f.enter(space);
    EditorToolbarModel tools(*f.scope);
    f.settle();
    QCOMPARE(tools.goalShown(), goal);
    QCOMPARE(tools.matterShown(), matter);
    // Active marks follow the draft.
    f.draft().startCompose(!space.isEmpty());
    QVERIFY(!tools.cardActive() && !tools.goalActive());
    f.draft().setBlockType(11);
    f.draft().setGoal(true, local(2026, 3, 1), local(2026, 3, 8));
    QVERIFY(tools.cardActive() && tools.goalActive());
  }

  // ---- Card palette ----

  void paletteOffer_data() {
    QTest::addColumn<bool>("spaceView");
    QTest::addColumn<bool>("hasId");
    QTest::addColumn<QString>("detail");  // "" not loaded (loading or failed)
    QTest::addColumn<bool>("sessions");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<int>("cells");
    QTest::newRow("personal, no session folder")
        << false << false << "" << false << QStringList{"log", "content"} << 12;
    QTest::newRow("personal, session folder")
        << false << false << "" << true << QStringList{"log", "content", "pocket"} << 13;
    QTest::newRow("space loading") << true << true << "" << true << QStringList{"log", "content"} << 12;
    QTest::newRow("space without id") << true << false << "" << true << QStringList{"log", "content"} << 12;
    QTest::newRow("footprint enabled") << true << true << R"({"ai_footprint_enabled":true})" << true
                                       << QStringList{"log", "content", "pocket"} << 13;
    QTest::newRow("footprint enabled, no folder")
        << true << true << R"({"ai_footprint_enabled":true})" << false << QStringList{"log", "content"} << 12;
    QTest::newRow("content all off") << true << true << R"({"cards_disabled":"[17,18,19,23]"})" << true
                                     << QStringList{"log"} << 8;
    QTest::newRow("footprint code off")
        << true << true << R"({"ai_footprint_enabled":true,"cards_disabled":"[25, 11]"})" << true
        << QStringList{"log", "content"} << 11;
  }
  void paletteOffer() {
    QFETCH(bool, spaceView);
    QFETCH(bool, hasId);
    QFETCH(QString, detail);
    QFETCH(bool, sessions);
    QFETCH(QStringList, groups);
    QFETCH(int, cells);
    Team team;
    if (!detail.isEmpty()) team = Team::fromJson(Json::parse(detail.toStdString()));
    const QList<PaletteRow> rows =
        CardPaletteModel::offered({spaceView, hasId, detail.isEmpty() ? nullptr : &team, sessions});
    QStringList titles;
    int count = 0;
    for (const PaletteRow& r : rows) {
      if (r.isTitle)
        titles << r.title;
      else
        ++count;
      QVERIFY(r.isTitle || (r.code != 21 && r.code != 22 && r.code != 24));  // never offered here
    }
    QCOMPARE(titles, groups);
    QCOMPARE(count, cells);
  }

  // Capabilities arriving while the sheet is open add "Pocket" in place; a choice is marked.
  void paletteFollowsCapabilities() {
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral(".claude/projects")));
    ComposeFixture f(home.path());
    f.holdDetail = true;
    f.detail = R"({"id":"A","ai_footprint_enabled":true,"cards_disabled":"[12]"})";
    f.enter(QStringLiteral("A"));
    f.draft().startCompose(true);
    CardPaletteModel palette(*f.scope);
    QAbstractItemModelTester tester(palette.rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(palette.rows(), &QAbstractItemModel::modelReset);
    QCOMPARE(column(*palette.rows(), "title").filter(QRegularExpression(".+")),
             (QStringList{"Log it", "Content"}));
    QVERIFY(palette.noCardChosen());
    QVERIFY(!column(*palette.rows(), "chosen").contains("true"));
    QTRY_VERIFY(f.fake.heldCount(QStringLiteral("detail")) > 0);
    QVERIFY(f.fake.releaseAll(QStringLiteral("detail")) > 0);
    f.settle();
    QCOMPARE(column(*palette.rows(), "title").filter(QRegularExpression(".+")),
             (QStringList{"Log it", "Content", "Pocket"}));
    QVERIFY(!column(*palette.rows(), "key").contains("card:12"));
    QCOMPARE(resets.size(), 0);
    palette.choose(11);
    QVERIFY(!palette.noCardChosen());
    QCOMPARE(column(*palette.rows(), "chosen").count("true"), 1);
    f.draft().setBlockValue(QStringLiteral("mood"), 3);
    QVERIFY(!f.draft().blockData().isEmpty());
    palette.choose(11);  // the same type again empties its fields
    QVERIFY(f.draft().blockData().isEmpty());
    palette.choose(0);
    QCOMPARE(f.draft().blockType(), 0);
    setGlobalL10n(lookupAppLocalizations(QStringLiteral("zh")));
    f.settle(20);
    QCOMPARE(column(*palette.rows(), "title").first(), QStringLiteral("记一笔"));
  }

  // ---- Visibility ----

  void visibilityOffer_data() {
    QTest::addColumn<bool>("spaceView");
    QTest::addColumn<bool>("hasId");
    QTest::addColumn<int>("visibility");  // -1 not loaded
    QTest::addColumn<QList<int>>("offered");
    QTest::newRow("personal") << false << false << -1 << QList<int>{0, 2};
    QTest::newRow("space without id") << true << false << -1 << QList<int>{0, 1, 2};
    QTest::newRow("space loading or failed") << true << true << -1 << QList<int>{1, 2};
    QTest::newRow("visibility 0") << true << true << 0 << QList<int>{1, 2};
    QTest::newRow("visibility 1") << true << true << 1 << QList<int>{0, 1, 2};
    QTest::newRow("visibility 2") << true << true << 2 << QList<int>{1, 2};
  }
  void visibilityOffer() {
    QFETCH(bool, spaceView);
    QFETCH(bool, hasId);
    QFETCH(int, visibility);
    QFETCH(QList<int>, offered);
    Team team;
    team.visibility = visibility;
    QCOMPARE(PermissionDialogModel::offered(spaceView, hasId, visibility < 0 ? nullptr : &team), offered);
  }

  void visibilityFollowsCapabilities() {
    ComposeFixture f;
    f.holdDetail = true;
    f.enter(QStringLiteral("A"));
    f.draft().startCompose(true);
    PermissionDialogModel dialog(*f.scope);
    QAbstractItemModelTester tester(dialog.options(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(column(*dialog.options(), "value"), (QStringList{"1", "2"}));
    QCOMPARE(column(*dialog.options(), "chosen"), (QStringList{"true", "false"}));
    QTRY_VERIFY(f.fake.heldCount(QStringLiteral("detail")) > 0);
    QVERIFY(f.fake.releaseAll(QStringLiteral("detail")) > 0);
    f.settle();
    QCOMPARE(column(*dialog.options(), "value"), (QStringList{"0", "1", "2"}));
    QCOMPARE(column(*dialog.options(), "title").first(), QStringLiteral("Visible to everyone"));
    dialog.choose(2);  // a new draft: nothing is sent
    f.settle();
    QCOMPARE(f.draft().visibility(), 2);
    QCOMPARE(column(*dialog.options(), "chosen"), (QStringList{"false", "false", "true"}));
    QVERIFY(f.puts().isEmpty());
  }

  void persistSendsNothing_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("author");
    QTest::newRow("another member's record") << "r1"
                                             << "u1";
    QTest::newRow("empty id") << ""
                              << "me";
  }
  void persistSendsNothing() {
    QFETCH(QString, id);
    QFETCH(QString, author);
    ComposeFixture f;
    f.personal();
    f.show(id, author);
    PermissionDialogModel dialog(*f.scope);
    dialog.choose(2);
    f.settle();
    QVERIFY(f.puts().isEmpty());
    QCOMPARE(f.draft().visibility(), 2);
  }

  void persistPersonalAndSpace_data() {
    QTest::addColumn<bool>("space");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("reload");
    QTest::newRow("personal: the author's id, then the wall") << false << "me"
                                                              << "/content/memos";
    QTest::newRow("space: the space id, then the feed") << true << "A"
                                                        << "/content/team";
  }
  void persistPersonalAndSpace() {
    QFETCH(bool, space);
    QFETCH(QString, key);
    QFETCH(QString, reload);
    ComposeFixture f;
    if (space)
      f.enter(QStringLiteral("A"));
    else
      f.personal();
    f.show(QStringLiteral("m1"), QStringLiteral("me"));
    f.fake.clearLog();
    PermissionDialogModel dialog(*f.scope);
    dialog.choose(space ? 0 : 2);
    QTRY_COMPARE(toastProvider(*f.scope).text(), QStringLiteral("Visibility updated"));
    QCOMPARE(f.puts().size(), 1);
    const Json body = f.puts().first().json();
    QCOMPARE(QString::fromStdString(body["id"].get<std::string>()), QStringLiteral("m1"));
    QCOMPARE(QString::fromStdString(body["team_id"].get<std::string>()), key);
    QCOMPARE(body["permissions"].get<int>(), space ? 0 : 2);
    QVERIFY(body.contains("time_stamp"));
    QTRY_VERIFY(f.log().indexOf(QRegularExpression("GET " + QRegularExpression::escape(reload))) >
                f.log().indexOf("PUT /content/permission"));
  }

  // A failed save puts the old value back, with the toast in the language in force.
  void failedSaveRestores_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("toast");
    QTest::newRow("en") << "en"
                        << "Failed to update visibility";
    QTest::newRow("zh") << "zh"
                        << "修改可见范围失败";
  }
  void failedSaveRestores() {
    QFETCH(QString, lang);
    QFETCH(QString, toast);
    ComposeFixture f;
    f.personal();
    f.show(QStringLiteral("m1"), QStringLiteral("me"), 0);
    f.permissionStatus = 500;
    PermissionDialogModel dialog(*f.scope);
    dialog.choose(2);
    QCOMPARE(f.draft().visibility(), 2);          // optimistic
    setGlobalL10n(lookupAppLocalizations(lang));  // the sheet closed; the language may change meanwhile
    QTRY_COMPARE(toastProvider(*f.scope).text(), toast);
    QCOMPARE(f.draft().visibility(), 0);
    QCOMPARE(visibilitySaverProvider(*f.scope).pending(), 0);
  }

  // A space view with an empty space id cannot send: the choice is undone.
  void unsendableSaveRestores() {
    ComposeFixture f;
    await(watchProvider(*f.scope).changeTeam(VirtualTeamInfoObject{}));
    QVERIFY(watchProvider(*f.scope).state().isTeamType);
    f.show(QStringLiteral("m1"), QStringLiteral("me"), 1);
    PermissionDialogModel dialog(*f.scope);
    dialog.choose(2);
    QTRY_COMPARE(toastProvider(*f.scope).text(), QStringLiteral("Failed to update visibility"));
    QCOMPARE(f.draft().visibility(), 1);
    QVERIFY(f.puts().isEmpty());
  }

  void quickChoicesArriveInOrder() {
    ComposeFixture f;
    f.personal();
    f.show(QStringLiteral("m1"), QStringLiteral("me"), 0);
    f.holdPermission = true;
    PermissionDialogModel dialog(*f.scope);
    dialog.choose(2);
    dialog.choose(0);
    f.settle();
    QCOMPARE(f.puts().size(), 1);  // the second waits for the first
    QTRY_COMPARE(f.fake.heldCount(QStringLiteral("perm")), 1);
    QVERIFY(f.fake.release(QStringLiteral("perm")));
    QTRY_COMPARE(f.puts().size(), 2);
    QCOMPARE(f.puts().at(0).json()["permissions"].get<int>(), 2);
    QCOMPARE(f.puts().at(1).json()["permissions"].get<int>(), 0);
    QTRY_COMPARE(f.fake.heldCount(QStringLiteral("perm")), 1);
    QVERIFY(f.fake.release(QStringLiteral("perm")));
    QTRY_COMPARE(visibilitySaverProvider(*f.scope).pending(), 0);
    QCOMPARE(f.draft().visibility(), 0);
  }

  // Both saves fail: the draft returns to what the service still holds, not to the middle choice.
  void bothQuickChoicesFail() {
    ComposeFixture f;
    f.personal();
    f.show(QStringLiteral("m1"), QStringLiteral("me"), 1);
    f.permissionStatus = 500;
    f.holdPermission = true;
    PermissionDialogModel dialog(*f.scope);
    dialog.choose(2);
    dialog.choose(0);
    QTRY_COMPARE(f.fake.heldCount(QStringLiteral("perm")), 1);
    QVERIFY(f.fake.release(QStringLiteral("perm")));
    QTRY_COMPARE(f.puts().size(), 2);
    QCOMPARE(f.draft().visibility(), 0);  // a later choice is waiting: not undone yet
    QTRY_COMPARE(f.fake.heldCount(QStringLiteral("perm")), 1);
    QVERIFY(f.fake.release(QStringLiteral("perm")));
    QTRY_COMPARE(visibilitySaverProvider(*f.scope).pending(), 0);
    QCOMPARE(f.draft().visibility(), 1);
  }

  void lateFailureAfterAnotherRecordChangesNothing() {
    ComposeFixture f;
    f.personal();
    f.show(QStringLiteral("m1"), QStringLiteral("me"), 0);
    f.permissionStatus = 500;
    f.holdPermission = true;
    PermissionDialogModel dialog(*f.scope);
    dialog.choose(2);
    f.settle();
    f.show(QStringLiteral("m2"), QStringLiteral("me"), 2);
    QTRY_COMPARE(f.fake.heldCount(QStringLiteral("perm")), 1);
    QVERIFY(f.fake.release(QStringLiteral("perm")));
    QTRY_COMPARE(visibilitySaverProvider(*f.scope).pending(), 0);
    QCOMPARE(f.draft().recordId(), QStringLiteral("m2"));
    QCOMPARE(f.draft().visibility(), 2);
  }

  // ---- Goal dialog ----

  void colourRotationPerAccount() {
    ComposeFixture f;
    f.draft().startCompose(false);
    {
      OkrDialogModel okr(*f.scope);
      await(okr._firstFrame());
      QCOMPARE(f.draft().state().okrSetting.color, 0xFF7E9CB8u);  // nothing stored yet
      QVERIFY(f.draft().goalStart().isValid() && f.draft().goalEnd().isValid());
      QCOMPARE(okr.chosenChip(), -1);  // both today: zero whole days
      okr.chooseColor(4);
      QVERIFY(okr.done());
      QVERIFY(f.draft().isGoal());
    }
    QTRY_COMPARE(f.tp.prefs->values.value(QStringLiteral("goal_color_last_idx_v1:me")), QStringLiteral("4"));
    // The next new goal wraps round to the first colour; another account has its own index.
    f.draft().startCompose(false);
    OkrDialogModel next(*f.scope);
    await(next._firstFrame());
    QCOMPARE(f.draft().state().okrSetting.color, 0xFF7E9CB8u);
    f.tp.prefs->values.insert(QStringLiteral("goal_color_last_idx_v1:other"), QStringLiteral("1"));
    f.draft().startCompose(false);
    OkrDialogModel again(*f.scope);
    await(again._firstFrame());
    QCOMPARE(f.draft().state().okrSetting.color, 0xFF7E9CB8u);
    // A colour already chosen is kept.
    f.draft().startCompose(false);
    f.draft().setOkrSetting({.color = 0xFFC79386});
    OkrDialogModel kept(*f.scope);
    await(kept._firstFrame());
    QCOMPARE(f.draft().state().okrSetting.color, 0xFFC79386u);
  }

  void nextColourIndex_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("next");
    QTest::newRow("absent") << "" << 0;
    QTest::newRow("2") << "2" << 3;
    QTest::newRow("4 wraps") << "4" << 0;
    QTest::newRow("negative") << "-7" << 4;
    QTest::newRow("not a number") << "blue" << 0;
    QTest::newRow("huge") << "4294967295" << 1;
  }
  void nextColourIndex() {
    QFETCH(QString, stored);
    QFETCH(int, next);
    ComposeFixture f;
    if (!stored.isEmpty()) f.tp.prefs->values.insert(QStringLiteral("goal_color_last_idx_v1:me"), stored);
    f.draft().startCompose(false);
    OkrDialogModel okr(*f.scope);
    await(okr._firstFrame());
    QCOMPARE(okr.chosenColor(), next);
  }

  void chipRule_data() {
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<int>("chip");
    QTest::newRow("7 days") << local(2026, 3, 1) << local(2026, 3, 8) << 0;
    QTest::newRow("30 days, set by hand") << local(2026, 1, 31, 10) << local(2026, 3, 2, 11) << 1;
    QTest::newRow("29.9 days") << local(2026, 3, 1, 10) << local(2026, 3, 31, 9) << -1;
    QTest::newRow("90") << local(2026, 3, 1) << local(2026, 5, 30) << 2;
    QTest::newRow("365") << local(2026, 1, 1) << local(2027, 1, 1) << 3;
    QTest::newRow("no end") << local(2026, 1, 1) << QDateTime() << -1;
  }
  void chipRule() {
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QFETCH(int, chip);
    QCOMPARE(OkrDialogModel::chipFor(start, end.isValid() ? std::optional(end) : std::nullopt), chip);
  }

  void pickersAndDone() {
    ComposeFixture f;
    f.draft().startCompose(false);
    OkrDialogModel okr(*f.scope);
    // Done without an end keeps the sheet, with a plain toast.
    QVERIFY(!okr.done());
    QCOMPARE(toastProvider(*f.scope).text(), QStringLiteral("Please choose a goal end date"));
    QVERIFY(!f.draft().isGoal());
    // An end without a start sets the start to now.
    okr._pickEnd(QDate(2026, 12, 30));
    QVERIFY(f.draft().goalStart().isValid());
    QCOMPARE(f.draft().goalEnd(), local(2026, 12, 30));
    // A start after the end moves the end to start + 7 days; one before leaves it.
    okr._pickStart(QDate(2027, 1, 5));
    QCOMPARE(f.draft().goalEnd(), local(2027, 1, 12));
    okr._pickStart(QDate(2027, 1, 1));
    QCOMPARE(f.draft().goalEnd(), local(2027, 1, 12));
    // The end picker never offers a day before start + 1.
    QCOMPARE(okr.endRange(), (DayRange{QDate(2027, 1, 2), QDate(2027, 1, 12), QDate(2057, 1, 1)}));
    okr.chooseChip(1);
    QCOMPARE(okr.chosenChip(), 1);
    QCOMPARE(f.draft().goalStart().time(), QTime(0, 0));
    QVERIFY(okr.done());
    QVERIFY(f.draft().isGoal());
  }

  // ---- Goal period ----

  void goalPeriodFilter() {
    auto rec = [](const char* id, std::optional<QDateTime> created, int type = 1, bool dates = false) {
      ContentInfo c;
      c.id = QString::fromLatin1(id);
      c.createdTime = created;
      c.recordType = type;
      if (dates) c.okrFrom = c.okrTo = local(2026, 3, 2);
      return c;
    };
    // The goal's dates as a loaded record holds them: UTC times of local midnights in UTC+8.
    const QDateTime start = QDateTime(QDate(2026, 2, 28), QTime(16, 0), Qt::UTC);
    const QDateTime end = QDateTime(QDate(2026, 3, 9), QTime(16, 0), Qt::UTC);
    const QList<ContentInfo> all{
        rec("before", local(2026, 2, 28, 23, 59)),
        rec("first", local(2026, 3, 1, 0, 0)),
        rec("goal", local(2026, 3, 2)),
        rec("lastday", local(2026, 3, 10, 23, 30)),
        rec("after", local(2026, 3, 11, 0, 10)),
        rec("othergoal", local(2026, 3, 3), 2),
        rec("withdates", local(2026, 3, 3), 1, true),
        rec("notime", std::nullopt),
    };
    QStringList kept;
    for (const ContentInfo& c : goalPeriodRecords(all, QStringLiteral("goal"), start, end)) kept << c.id;
    QCOMPARE(kept, (QStringList{"first", "lastday"}));
    QCOMPARE(goalPeriodRecords(all, QStringLiteral("goal"), start, std::nullopt).size(), all.size());
  }

  // ---- Status bar ----

  void statusBar() {
    ComposeFixture f;
    f.personal();
    EditorStatusBarModel bar(*f.scope);
    f.draft().startCompose(false);
    QVERIFY(!bar.shown());
    f.draft().setContent(QStringLiteral("a"));
    QVERIFY(bar.shown());
    f.draft().setContent(QString());
    editorControllerProvider(*f.scope).setEditable(true);
    QVERIFY(bar.shown());
    QVERIFY(bar.canChangeVisibility());
    QCOMPARE(bar.visText(), PublishTargetSetting::getVisibleDesc(2));
    QCOMPARE(bar.visIcon(), QStringLiteral("lock"));
    editorControllerProvider(*f.scope).setEditable(false);
    // Another member's record: shown, no change offered; the user's own read-only record may.
    f.show(QStringLiteral("r1"), QStringLiteral("u1"));
    QVERIFY(bar.shown());
    QVERIFY(!bar.canChangeVisibility());
    QCOMPARE(bar.visIcon(), QStringLiteral("users"));
    f.show(QStringLiteral("m1"), QStringLiteral("me"), 0);
    QVERIFY(bar.canChangeVisibility());
    QCOMPARE(bar.visIcon(), QStringLiteral("globe"));
    // The goal pill: on with both ends only, in local dates.
    f.draft().startCompose(false);
    f.draft().setGoal(true, local(2026, 3, 5));
    QVERIFY(!bar.goalPillShown());
    f.draft().setGoal(true, local(2026, 3, 5), local(2026, 4, 12));
    QVERIFY(bar.goalPillShown());
    QCOMPARE(bar.goalText(), QStringLiteral("03.05–04.12"));
    QCOMPARE(bar.goalSpaceId(), QString());
  }

  void goalPillInLocalDates() {
    ComposeFixture f;
    EditorStatusBarModel bar(*f.scope);
    ContentInfo goal;
    goal.id = QStringLiteral("g1");
    goal.userId = QStringLiteral("me");
    goal.okrFrom = QDateTime(QDate(2026, 2, 28), QTime(16, 0), Qt::UTC);  // 1 March in UTC+8
    goal.okrTo = QDateTime(QDate(2026, 3, 30), QTime(16, 0), Qt::UTC);
    f.draft().loadContent(goal, false);
    QCOMPARE(bar.goalText(), QStringLiteral("03.01–03.31"));
  }

  // ---- Emoji ----

  void insertEmoji_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("cursor");
    const QString grin = QStringLiteral("😀");
    const QString victory = QStringLiteral("✌️");  // U+270C U+FE0F
    const QString star = QStringLiteral("⭐");
    QTest::newRow("caret") << "ab" << 1 << 1 << "a" + star + "b" << 2;
    QTest::newRow("caret inside a pair") << "a" + grin + "b" << 2 << 2 << "a" + grin + star + "b" << 4;
    QTest::newRow("selection ending inside ✌️") << "x" + victory + "y" << 0 << 2 << star + "y" << 1;
    QTest::newRow("selection starting inside a pair") << grin + "cd" << 1 << 3 << star + "d" << 1;
    QTest::newRow("past the end") << "ab" << 5 << 5 << "ab" + star << 3;
    QTest::newRow("none") << "ab" << -1 << -1 << "ab" + star << 3;
  }
  void insertEmoji() {
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, result);
    QFETCH(int, cursor);
    const EmojiInsertion r = quarn::insertEmoji(text, start, end, QStringLiteral("⭐"));
    QCOMPARE(r.text, result);
    QCOMPARE(r.cursor, cursor);
    QVERIFY(r.text.isValidUtf16());
  }
};

QTEST_MAIN(TestComposeTools)
#include "tst_compose_tools.moc"
