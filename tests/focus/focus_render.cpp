// Draws the focus views and the matter sheet at 508 × 438 in English and Chinese over scripted
// data, and checks that each picture shows the texts it is drawn for (exit status 1 otherwise):
//   focus_render OUTDIR
#include "core/state/root_scope.h"
#include "features/focus/focus_controller.h"
#include "features/team/watch_controller.h"
#include "focus_fixture.h"
#include "home_view.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_bridge.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QApplication>
#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>

#include <algorithm>

// Renders the focus pill and its sheets to PNG files, once per language, and fails if an expected
// text is missing or an unwanted one is there. main() scripts the fake service, attaches the scope
// to one QML engine and then leads the focus controller from idle through running and finished to
// a session at zero. shot() draws whatever state the controller is in at that moment, so the order
// of the steps decides what each picture shows. The scope clock stands still except where it is
// advanced, which keeps the times in the pictures fixed.
Q_IMPORT_QML_PLUGIN(QuarnPlugin)
Q_IMPORT_QML_PLUGIN(QuarnBridgePlugin)

using namespace quarn;
using namespace quarn::test;

namespace {

// Runs an event loop instead of sleeping, so animations, timers and replies from the fake service
// go on during the wait.
void wait(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// One picture: the pill on a page, then `script` run against it (e.g. "pill._showMattersPanel()").
// The window must show every text of `shows` (within one of its texts) and none of `hides`.
bool shot(QQmlEngine& engine, const QString& path, const QString& script, const QStringList& shows,
          const QStringList& hides = {}) {
  QQuickWindow window;
  window.resize(508, 438);
  QQmlComponent component(&engine);
  // The page has the size of the window, and the pill's x keeps its right edge 12 pixels from the
  // side, at 496, however wide its text makes it.
  component.setData(QByteArrayLiteral("import QtQuick\nimport Quarn\n"
                                      "Rectangle { width: 508; height: 438; color: '#F5F4F1'\n"
                                      "  property alias pill: thePill\n"
                                      "  FocusButton { id: thePill; x: 508 - width - 12; y: 12 } }"),
                    QUrl(QStringLiteral("qrc:/focus_render.qml")));
  // Declared after the window and the component, so the item is destroyed before both of them.
  std::unique_ptr<QObject> root(component.create());
  if (!root) {
    qCritical().noquote() << component.errorString();
    return false;
  }
  auto* item = qobject_cast<QQuickItem*>(root.get());
  // Sets the visual parent only; the unique_ptr above still owns the item.
  item->setParentItem(window.contentItem());
  window.show();
  wait(150);
  if (!script.isEmpty()) {
    // With the root item as scope object, the name "pill" in a script resolves to the alias
    // declared in the page. A script that fails is only logged here; the result depends on the
    // picture and the text checks.
    QQmlExpression expr(engine.rootContext(), root.get(), script);
    expr.evaluate();
    if (expr.hasError()) qWarning().noquote() << expr.error().toString();
  }
  // Longer than the first wait, because a sheet may have to open and fetch its data before it is
  // grabbed.
  wait(700);
  // A file that cannot be written makes the shot fail, but the texts are still checked so that one
  // run logs all the problems.
  bool ok = window.grabWindow().save(path);
  const QStringList texts = visibleTexts(window.contentItem());
  // A part of a text is enough: "12 together" is found inside a longer label. For `hides` this is
  // the stricter way, as one longer text containing the phrase fails the shot.
  auto shown = [&texts](const QString& part) {
    return std::any_of(texts.begin(), texts.end(), [&part](const QString& t) { return t.contains(part); });
  };
  for (const QString& t : shows) {
    if (shown(t)) continue;
    qCritical().noquote() << path << "does not show" << t << "in" << texts.join(u'|');
    ok = false;
  }
  for (const QString& t : hides) {
    if (!shown(t)) continue;
    qCritical().noquote() << path << "shows" << t << "in" << texts.join(u'|');
    ok = false;
  }
  // Close what the script opened.
  for (QObject* popup : window.contentItem()->findChildren<QObject*>())
    if (popup->metaObject()->indexOfMethod("close()") >= 0 && popup->property("opened").toBool())
      QMetaObject::invokeMethod(popup, "close");
  // Gives closing popups time to finish before the item and the window are destroyed on return.
  wait(300);
  return ok;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Has to come before the QApplication, which loads the platform plugin in its constructor. A
  // platform chosen by the caller is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The style has to be chosen before any QML that uses Qt Quick Controls is loaded.
  QQuickStyle::setStyle(QStringLiteral("Basic"));
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/focus_render");
  QDir().mkpath(out);

  FocusFixture f;
  f.fake.on("GET", kApi + "/team/detail", [](const FakeRequest& r) {
    return FakeResponse::ok(
        Json{{"id", r.queryValue("team_id").toStdString()}, {"name", "Crew"}, {"topic_enabled", true}});
  });
  f.fake.on("GET", kApi + "/team/members", [](const FakeRequest&) {
    return FakeResponse::ok(Json::array({{{"id", "1001"}, {"name", "Lin Qiao"}},
                                         {{"id", "1002"}, {"name", "Chen Mo"}},
                                         {{"id", "1006"}, {"name", "王小雨"}}}));
  });
  f.fake.on("GET", kApi + "/team/groups", [](const FakeRequest&) { return FakeResponse::ok(Json::array()); });
  Json people = Json::array();
  // Makes the ids 1001 to 1012. These twelve are behind the "12 together" expected on the progress
  // sheet.
  for (int i = 1; i <= 12; ++i) people.push_back({{"user_id", std::to_string(1000 + i)}});
  f.fake.on("GET", kApi + "/participate", [people](const FakeRequest&) {
    return FakeResponse::ok(Json{{"participants", people}});
  });
  f.fake.on("GET", kApi + "/participate/joined", [](const FakeRequest&) {
    return FakeResponse::ok(Json{{"joined", false}});
  });
  // The handler runs per request, so the two times are always 2 hours and 24 hours before the
  // scope clock of that moment. It holds `f` by reference, which is fine as `f` lives until main()
  // ends.
  f.fake.on("GET", kApi + "/content/matter-records", [&f](const FakeRequest&) {
    return FakeResponse::ok(Json{{"records", Json::array({{{"id", "x1"},
                                                           {"user_id", "1002"},
                                                           {"content", "Drafted chapter one"},
                                                           {"user_name", "Chen Mo"},
                                                           {"created_time", f.at(-7200000)}},
                                                          {{"id", "x2"},
                                                           {"user_id", "1006"},
                                                           {"content", "补了安装步骤的截图"},
                                                           {"user_name", "王小雨"},
                                                           {"created_time", f.at(-86400000)}}})}});
  });
  Json hall = FocusFixture::matter("r108", 3, "晚自习 · Evening study hall");
  hall["user_name"] = "Ava Hart";
  hall["participate_count"] = 3;
  Json guide = FocusFixture::matter("r109", 0, "重写新手指南：安装、登录、第一次发记录和邀请队友的完整流程");
  guide["user_id"] = "1001";
  guide["user_name"] = "Lin Qiao";
  guide["participate_count"] = 2;
  Json lunch = FocusFixture::matter("r104", 2, "Team lunch on Friday: where?");
  lunch["user_name"] = "Sam Reed";
  // The hall has to stay first, since the session below is started on the first matter listed.
  f.matters = Json{{"matters", Json::array({hall, guide, lunch})}};
  // Two people with 25 minutes (1500000 ms) left give the "2 here now" of the listed panel.
  f.presentByMatter["r108"] =
      FocusFixture::presentList({FocusFixture::entry("1006", "王小雨", f.at(1500000)),
                                 FocusFixture::entry("1003", "Ava Hart", f.at(1500000))});

  // Declared after the fixture, so the engine goes away while the scope attached to it still
  // exists.
  QQmlEngine engine;
  f.scope->attach(&engine);
  engine.addImportPath(QStringLiteral("qrc:/"));
  await(watchProvider(*f.scope).changeTeam({QStringLiteral("t1"), QStringLiteral("Crew"), {}}));
  FocusController& focus = focusProvider(*f.scope);

  // Results are joined with &=, which does not short-circuit, so the remaining pictures are drawn
  // even after one has failed.
  bool ok = true;
  for (const QString lang : {QStringLiteral("en"), QStringLiteral("zh")}) {
    setGlobalL10n(lookupAppLocalizations(lang));
    // Comes after the global texts are switched, so that the refresh picks up the new language.
    L10nBridge::instance()->refresh();
    const QString p = out + u'/' + lang + u'_';
    const bool zh = lang == QLatin1String("zh");
    auto t = [zh](const char* en, const char* cn) { return QString::fromUtf8(zh ? cn : en); };
    // Drops the session left over from the previous language, which ended at zero.
    focus.reset();
    await(focus.loadMatters(""));
    ok &= shot(engine, p + "pill_idle.png", {}, {t("Happenings", "事情")});
    ok &= shot(engine, p + "panel_empty.png", QStringLiteral("pill._showMattersPanel()"),
               {t("Nothing happening together in this space yet", "这个空间还没有大家正在一起做的")});
    ok &= shot(engine, p + "start_no_matters.png", QStringLiteral("pill._showStartSheet(true, null)"),
               {t("Start a focus", "发起一个专注"), t("Launch and start", "发起并开始")});
    // Loaded only now, because the empty panel and the sheet without matters have to be drawn
    // first.
    await(focus.loadMatters("t1"));
    ok &= shot(engine, p + "panel_listed.png", QStringLiteral("pill._showMattersPanel()"),
               {QStringLiteral("晚自习 · Evening study hall"), QStringLiteral("Team lunch on Friday: where?"),
                t("2 here now", "此刻 2 人")},
               {t("Nothing happening together in this space yet", "这个空间还没有大家正在一起做的")});
    ok &=
        shot(engine, p + "start_preselected.png",
             QStringLiteral(
                 "pill._showStartSheet(false, {id: 'r108', kind: 3, title: '晚自习 · Evening study hall'})"),
             {QStringLiteral("晚自习 · Evening study hall"), t("+ Start new", "+ 发起新的"),
              t("Start focus", "开始专注")});
    // The matter belongs to user 1001, the fixture's own user, so "Wrap up" is offered. The next
    // shot gives 1005 as the owner and expects it to be gone.
    ok &=
        shot(engine, p + "sheet_progress_initiator.png",
             QStringLiteral("pill._showMatterSheet({id: 'r109', teamId: 't1', userId: '1001', kind: 0, "
                            "title: '重写新手指南'})"),
             {t("Wrap up", "告一段落"), QStringLiteral("Drafted chapter one"), t("12 together", "12 人一起")},
             {t("Tap an option above to vote", "点上方选项投票")});
    ok &= shot(engine, p + "sheet_vote_member.png",
               QStringLiteral("pill._showMatterSheet({id: 'r104', teamId: 't1', userId: '1005', kind: 2, "
                              "title: 'Team lunch on Friday: where?'})"),
               {t("Tap an option above to vote", "点上方选项投票")}, {t("Wrap up", "告一段落")});
    f.enterEndsIn(100 * 60000);
    // Adds the user to the two already there, giving "3 here now". 6000000 ms is the same 100
    // minutes as the session's end set above.
    f.presentByMatter["r108"]["present"].push_back(FocusFixture::entry("1001", "Lin Qiao", f.at(6000000)));
    // A copy, as the matter is used again after the reset further down.
    SpaceMatter m = focus.state().matters.first();
    await(focus.start(m, 100));
    // Real time passes here but the scope clock does not move, so the pill still reads 100:00. It
    // counts minutes past 60 and does not turn to hours.
    wait(300);
    ok &= shot(engine, p + "pill_running.png", {}, {QStringLiteral("100:00")});
    ok &= shot(
        engine, p + "full_partners.png", QStringLiteral("pill._showRunningSheet()"),
        {t("3 here now: ", "此刻 3 人"), QStringLiteral("Ava Hart"), t("Finish this focus", "完成这次专注")});
    // The clock has not been advanced since the start, yet the finished sheet is expected to say 1
    // minute rather than 0.
    await(focus.finishEarly());
    ok &= shot(engine, p + "pill_finished.png", {}, {t("Log takeaways", "记收获")});
    ok &= shot(
        engine, p + "finished_sheet.png", QStringLiteral("pill._showFinishedSheet()"),
        {t("Focused for 1 min", "专注了 1 分钟"), t("Log a takeaway", "记一笔收获"), t("Not now", "先不记")});
    // Alone, at 00:00.
    focus.reset();
    // The service ends this session after 1 second although 25 minutes are asked for. Advancing by
    // 1500 ms passes that end, while "25 min total" still comes from the minutes asked for.
    f.enterEndsIn(1000);
    f.presentByMatter["r108"] = FocusFixture::presentList({FocusFixture::entry("1001", "", f.at(1000))});
    await(focus.start(m, 25));
    f.advance(std::chrono::milliseconds(1500));
    ok &= shot(
        engine, p + "full_alone_zero.png", QStringLiteral("pill._showRunningSheet()"),
        {t("You're the only one focusing right now", "此刻只有你在专注"), t("25 min total", "共 25 分钟")});
    // Puts the two partners back for the next language, which expects "2 here now" again, with end
    // times counted from the advanced clock.
    f.presentByMatter["r108"] =
        FocusFixture::presentList({FocusFixture::entry("1006", "王小雨", f.at(1500000)),
                                   FocusFixture::entry("1003", "Ava Hart", f.at(1500000))});
  }
  return ok ? 0 : 1;
}
