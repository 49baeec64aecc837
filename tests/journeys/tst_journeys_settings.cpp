// Journeys of the settings screen, the AI connection screen and the tray: the accent, the
// language, the window switches, the avatar, switching account, connecting an AI client in a
// throw-away home, and hiding to the tray, showing again and exiting.
#include "await_task.h"
#include "core/auth/auth_storage.h"
#include "core/bridge/mcp_bridge.h"
#include "core/platform/folders.h"
#include "core/platform/platform.h"
#include "core/platform/tray_icon.h"
#include "core/state/root_scope.h"
#include "journey.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

using namespace quarn::journey;

namespace {

const QString kPrefs = QStringLiteral("/api/v1/user/preferences");

bool inherits(const QObject* object, const char* className) {
  for (const QMetaObject* m = object->metaObject(); m; m = m->superClass()) {
    if (qstrcmp(m->className(), className) == 0) return true;
  }
  return false;
}

// The reachable control (button, switch, drop-down) named `name`: a row's label reads the same
// as its control, and only the control takes a tap.
QQuickItem* control(const Journey& j, const QString& name) {
  for (QQuickItem* i : j.findAll(name)) {
    if (inherits(i, "QQuickAbstractButton")) return i;
  }
  return nullptr;
}

bool waitControl(Journey& j, const QString& name, QQuickItem** found, int ms = 10000) {
  *found = nullptr;
  return j.waitUntil([&] { return (*found = control(j, name)) != nullptr; },
                     QStringLiteral("the control \"%1\"").arg(name), ms);
}

bool tapControl(Journey& j, const QString& name) {
  QQuickItem* item = nullptr;
  return waitControl(j, name, &item) && j.tapItem(item);
}

// The page edges drawn in the window: the root's around the card, and any a screen adds
// (each darkens the card's rim by one more pixel).
int pageEdges(const Journey& j) {
  int edges = 0;
  const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
    if (!item->isVisible()) return;
    for (const QMetaObject* m = item->metaObject(); m; m = m->superClass()) {
      if (QByteArray(m->className()).startsWith("SimulatedBorder")) {
        ++edges;
        break;
      }
    }
    for (QQuickItem* child : item->childItems()) walk(child);
  };
  walk(j.window()->contentItem());
  return edges;
}

bool isChecked(const QQuickItem* item) {
  return item && item->property("checked").toBool();
}

// Waits for a preferences write that carries exactly `key` = `value`.
bool waitForPreferenceWrite(Journey& j, const char* key, bool value) {
  const Json expected{{key, value}};
  return j.waitUntil(
      [&] {
        for (const Json& body : bodiesOf(j, "PUT", kPrefs)) {
          if (body == expected) return true;
        }
        return false;
      },
      QStringLiteral("PUT %1 with %2").arg(kPrefs, QString::fromStdString(expected.dump())));
}

// The colour of the window at `at` (scene coordinates) in a fresh grab.
QColor pixelAt(const Journey& j, const QPointF& at) {
  const QImage image = j.grab();
  const qreal dpr = image.devicePixelRatio();
  return image.pixelColor((at * dpr).toPoint());
}

bool near(const QColor& a, const QColor& b, int tolerance = 14) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

// The texts of the tray menu, in order (separators left out).
QStringList trayTexts(const Journey& j) {
  QStringList out;
  QMenu* menu = j.tray() ? j.tray()->menu() : nullptr;
  if (!menu) return out;
  for (QAction* a : menu->actions()) {
    if (!a->isSeparator()) out << a->text();
  }
  return out;
}

// The texts of the screens and the tray in one language.
struct Texts {
  QString settings, theme, purple, blue, language, animation, onTop, hide, aiRow, switchAccount, back, close,
      followSystem;
  QStringList tray;  // always on top, animation mode, hide, switch account, exit
};

Texts textsOf(const QString& language) {
  Texts t;
  if (language == QLatin1String("zh")) {
    t = {.settings = "设置",
         .theme = "主题设置",
         .purple = "主题设置 紫",
         .blue = "主题设置 蓝",
         .language = "语言",
         .animation = "动画模式",
         .onTop = "窗口置顶",
         .hide = "关闭时隐藏",
         .aiRow = "连接 AI 助手",
         .switchAccount = "切换账号",
         .back = "返回",
         .close = "关闭",
         .followSystem = "跟随系统",
         .tray = {"置顶", "动画模式", "隐藏", "切换账号", "退出程序"}};
  } else {
    t = {.settings = "Settings",
         .theme = "Theme",
         .purple = "Theme Purple",
         .blue = "Theme Blue",
         .language = "Language",
         .animation = "Animation mode",
         .onTop = "Keep window on top",
         .hide = "Hide when closing",
         .aiRow = "Connect AI assistant",
         .switchAccount = "Switch account",
         .back = "Back",
         .close = "Close",
         .followSystem = "Follow system",
         .tray = {"Always on top", "Animation mode", "Hide", "Switch account", "Exit"}};
  }
  return t;
}

QString other(const QString& language) {
  return language == QLatin1String("zh") ? QStringLiteral("en") : QStringLiteral("zh");
}

// The settings screen, reached as a user does: the space chip opens the switcher, whose
// gear opens the settings.
bool openSettings(Journey& j, const Texts& t) {
  if (!j.waitShowing(QStringLiteral("Quarn Crew"), 20000)) return false;
  if (!j.tap(QStringLiteral("Quarn Crew"), 10000)) return false;
  if (!tapControl(j, t.settings)) return false;
  QQuickItem* themeDot = nullptr;
  // Until its push ends, the main page below still takes the taps.
  return waitControl(j, t.purple, &themeDot) && j.waitGone(QStringLiteral("Quarn Crew"));
}

QString homePath() {
  return QString::fromLocal8Bit(qgetenv("HOME"));
}

bool writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

Json parse(const QByteArray& bytes) {
  return Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
}

std::optional<QString> storedAccessToken(Journey& j) {
  quarn::AuthStorage storage(j.scope().platform().secureStore);
  return quarn::test::await(storage.readAccess());
}

// Scrolls the settings card until the control `name` is wholly in view.
bool scrollToControl(Journey& j, const QString& name, QQuickItem** found) {
  for (int notch = 0; notch < 10; ++notch) {
    *found = control(j, name);
    if (*found && j.reachableRect(*found).height() >= (*found)->height() - 0.5) return true;
    QQuickItem* anchor = j.find(QStringLiteral("Language"));
    if (!anchor) anchor = j.find(QStringLiteral("语言"));
    if (!anchor || !j.wheel(anchor, -1)) return false;
    QTest::qWait(150);
  }
  qWarning().noquote() << "journey: cannot scroll to" << name;
  return false;
}

}  // namespace

class TestSettingsJourneys : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // The accent, the language (there and back through "Follow system") and the three window
  // switches of the settings screen, starting with animation mode on and with it off.
  void settings_data() { languageAnimationRows(); }
  void settings() {
    QFETCH(QString, language);
    QFETCH(bool, animation);
    const Texts t = textsOf(language);
    const Texts o = textsOf(other(language));
    Journey j({.language = language, .animation = animation});
    QVERIFY(j.started());
    QVERIFY(openSettings(j, t));
    // One page edge, the window's; the first theme dot keeps its gap on the left like the others.
    QCOMPARE(pageEdges(j), 1);
    QQuickItem* purple = control(j, t.purple);
    QVERIFY(purple && purple->parentItem());
    QCOMPARE(purple->x(), 10.0);

    // The accent: the "on" track of the animation switch turns from purple to blue; the theme
    // lives in memory only, so nothing is written to the service.
    // (An "on" switch: animation mode, else hide-when-closing.)
    QQuickItem* onSwitch = nullptr;
    QVERIFY(waitControl(j, animation ? t.animation : t.hide, &onSwitch));
    QVERIFY(isChecked(onSwitch));
    QCOMPARE(isChecked(control(j, t.animation)), animation);
    const QRectF track = j.reachableRect(onSwitch);
    const QPointF onTrack(track.left() + 7, track.center().y());
    QTest::qWait(300);
    QVERIFY2(near(pixelAt(j, onTrack), QColor(0x58, 0x56, 0xD6)), qPrintable(pixelAt(j, onTrack).name()));
    const int prefWrites = j.countRequests("PUT", kPrefs);
    QVERIFY(tapControl(j, t.blue));
    QVERIFY(j.waitUntil([&] { return near(pixelAt(j, onTrack), QColor(0x35, 0x78, 0xCC)); },
                        "the accent turning blue"));
    j.screenshot(QStringLiteral("blue"));
    QCOMPARE(j.countRequests("PUT", kPrefs), prefWrites);

    // The language: the other one, then "Follow system" again; the tray menu follows.
    QVERIFY(j.waitUntil([&] { return trayTexts(j) == t.tray; }, "the tray menu in the system language"));
    QVERIFY(j.showing(t.followSystem));
    QVERIFY(tapControl(j, t.language));
    QVERIFY(j.tap(other(language) == QLatin1String("zh") ? QStringLiteral("简体中文")
                                                         : QStringLiteral("English")));
    QVERIFY(j.waitFor(o.settings));
    for (const QString& text : {o.theme, o.animation, o.onTop, o.hide, o.aiRow})
      QVERIFY2(j.find(text), qPrintable(text));
    QVERIFY(!j.find(t.animation));
    QVERIFY(j.waitUntil([&] { return trayTexts(j) == o.tray; }, "the tray menu in the other language"));
    j.screenshot(QStringLiteral("other-language"));
    QVERIFY(tapControl(j, o.language));
    QVERIFY(j.tap(o.followSystem));
    QVERIFY(j.waitFor(t.settings));
    QVERIFY(j.waitShowing(t.followSystem));
    QVERIFY(j.waitUntil([&] { return trayTexts(j) == t.tray; }, "the tray menu back in the system language"));

    // The three switches: each shows its new state, the service gets the flag, and the window
    // or the tray menu follows.
    QQuickItem* animationSwitch = nullptr;
    QVERIFY(waitControl(j, t.animation, &animationSwitch));
    QVERIFY(j.tapItem(animationSwitch));
    QVERIFY(j.waitUntil([&] { return isChecked(control(j, t.animation)) == !animation; },
                        "animation mode switched"));
    QVERIFY(waitForPreferenceWrite(j, "is_switch_effect", !animation));
    QVERIFY(j.waitUntil(
        [&] { return trayAction(j, t.tray[1]) && trayAction(j, t.tray[1])->isChecked() == !animation; },
        "the tray's animation mode following"));

    QVERIFY(!j.window()->flags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(tapControl(j, t.onTop));
    QVERIFY(j.waitUntil([&] { return isChecked(control(j, t.onTop)); }, "keep on top on"));
    QVERIFY(j.window()->flags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(j.window()->flags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(waitForPreferenceWrite(j, "is_always_on_top", true));
    QVERIFY(j.waitUntil([&] { return trayAction(j, t.tray[0]) && trayAction(j, t.tray[0])->isChecked(); },
                        "the tray's always on top checked"));
    QVERIFY(tapControl(j, t.onTop));
    QVERIFY(j.waitUntil([&] { return !isChecked(control(j, t.onTop)); }, "keep on top off"));
    QVERIFY(!j.window()->flags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(waitForPreferenceWrite(j, "is_always_on_top", false));

    QVERIFY(tapControl(j, t.hide));
    QVERIFY(j.waitUntil([&] { return !isChecked(control(j, t.hide)); }, "hide when closing off"));
    QVERIFY(waitForPreferenceWrite(j, "is_close_in_hide", false));
    QVERIFY(j.waitUntil([&] { return trayAction(j, t.tray[2]) && !trayAction(j, t.tray[2])->isChecked(); },
                        "the tray's hide unchecked"));
    j.screenshot(animation ? QStringLiteral("switches") : QStringLiteral("switches-still"));

    // Opened again, the screen shows the values it left.
    QVERIFY(tapControl(j, t.back));
    QVERIFY(j.waitGone(t.hide));
    QVERIFY(j.waitShowing(QStringLiteral("Quarn Crew")));
    QVERIFY(openSettings(j, t));
    QVERIFY(waitControl(j, t.animation, &animationSwitch));
    QCOMPARE(isChecked(animationSwitch), !animation);
    QVERIFY(!isChecked(control(j, t.hide)));
    QVERIFY(!isChecked(control(j, t.onTop)));

    // With hide-on-close off, the main page's close button ends the client.
    QVERIFY(tapControl(j, t.back));
    QVERIFY(j.waitGone(t.hide));
    QVERIFY(tapControl(j, t.close));
    QVERIFY(j.waitUntil([&] { return j.exitRequested(); }, "the exit"));
  }

  // A new avatar from the file dialog: uploaded, stored on the user, and shown.
  void avatar() {
    const Texts t = textsOf("en");
    Journey j;
    QVERIFY(j.started());
    QVERIFY(openSettings(j, t));
    QQuickItem* avatarButton = nullptr;
    QVERIFY(scrollToControl(j, QStringLiteral("Account Choose avatar image"), &avatarButton));
    QVERIFY(j.waitShowing(QStringLiteral("138****5678")));

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("me.png"));
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(QColor(0x20, 0xA0, 0x40));
    QVERIFY(picture.save(file));
    // The system's dialog, for one picture; cancelled first, then opened again.
    QVERIFY(j.tapItem(avatarButton));
    QFileDialog* dialog = j.waitFileDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isWindow() && dialog->windowHandle() != j.window());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Choose avatar image"));
    QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
    const QString filter = dialog->nameFilters().join(u';');
    QVERIFY2(filter.contains(QLatin1String("*.[pP][nN][gG]")) &&
                 filter.contains(QLatin1String("*.[bB][mM][pP]")) &&
                 !filter.contains(QLatin1String("[gG][iI][fF]")),
             qPrintable(filter));
    QVERIFY(j.cancelDialog());
    QCOMPARE(j.countRequests("GET", "/api/v1/oss/upload-url"), 0);
    QVERIFY(j.tapItem(avatarButton));
    QVERIFY(j.pickInDialog({file}));

    QVERIFY(j.waitForRequest("GET", "/api/v1/oss/upload-url"));
    QVERIFY(j.waitUntil([&] { return !j.requestsTo("PUT", "/oss/put/").isEmpty(); }, "the upload"));
    const Json upload = j.requestsTo("PUT", "/oss/put/").constFirst();
    QVERIFY(upload.value("bodyBytes", 0) > 0);
    QCOMPARE(QString::fromStdString(upload.value("contentType", "")), QStringLiteral("image/jpeg"));
    QVERIFY(j.waitForRequest("PUT", "/api/v1/user/me"));
    const Json me = bodiesOf(j, "PUT", "/api/v1/user/me").constLast();
    QVERIFY(me.contains("avatar") && me["avatar"].is_object());
    const QString key = QString::fromStdString(me["avatar"].value("file_name", ""));
    QVERIFY2(!key.isEmpty(), me.dump().c_str());
    QVERIFY(QString::fromStdString(upload.value("path", "")).endsWith(key));

    // The picture shows in the account row, green as chosen.
    QQuickItem* button = control(j, QStringLiteral("Account Choose avatar image"));
    QVERIFY(button);
    const QPointF centre = j.reachableRect(button).center();
    QVERIFY(j.waitUntil([&] { return near(pixelAt(j, centre), QColor(0x20, 0xA0, 0x40), 24); },
                        "the new avatar showing"));
    QVERIFY(!j.showing(QStringLiteral("Failed to upload avatar")));
    j.screenshot(QStringLiteral("avatar"));
  }

  // "Switch account" signs out: the QR code shows, the tokens are gone, the service was told;
  // the phone confirms and the home screen returns.
  void switchAccount() {
    const Texts t = textsOf("en");
    Journey j({.standinArgs = {"--qr-delay-ms", "300"}});
    QVERIFY(j.started());
    const std::optional<QString> before = storedAccessToken(j);
    QVERIFY(before && !before->isEmpty());
    QVERIFY(openSettings(j, t));
    QQuickItem* switchButton = nullptr;
    QVERIFY(scrollToControl(j, t.switchAccount, &switchButton));
    QVERIFY(j.tapItem(switchButton));
    QVERIFY(j.waitShowing(QStringLiteral("Open the Quarn app and scan to log in")));
    QVERIFY(j.waitForRequest("POST", "/api/v1/auth/sign-out"));
    const std::optional<QString> cleared = storedAccessToken(j);
    QVERIFY2(!cleared || cleared->isEmpty(), qPrintable(cleared.value_or(QString())));
    j.screenshot(QStringLiteral("qr"));

    QVERIFY(j.waitShowing(QStringLiteral("Quarn Crew"), 20000));
    QVERIFY(!j.showing(QStringLiteral("Open the Quarn app and scan to log in")));
    const std::optional<QString> after = storedAccessToken(j);
    QVERIFY(after && !after->isEmpty() && *after != *before);
  }

  // On a slow service the sign-out waits: "Switch account" turns busy at the tap and a second
  // tap sends nothing more; once the service answers, the QR code shows.
  void switchAccountOnASlowService_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("en") << "en";
    QTest::newRow("zh") << "zh";
  }
  void switchAccountOnASlowService() {
    QFETCH(QString, language);
    const Texts t = textsOf(language);
    Journey j({.language = language, .standinArgs = {"--hold", "POST:/api/v1/auth/sign-out"}});
    QVERIFY(j.started());
    QVERIFY(openSettings(j, t));
    QQuickItem* switchButton = nullptr;
    QVERIFY(scrollToControl(j, t.switchAccount, &switchButton));
    QVERIFY(j.tapItem(switchButton));
    QVERIFY(j.waitForRequest("POST", "/api/v1/auth/sign-out"));
    const QString loading =
        language == QLatin1String("zh") ? QStringLiteral("加载中") : QStringLiteral("Loading");
    QQuickItem* busy = nullptr;
    QVERIFY(j.waitUntil([&] { return (busy = j.findWithin(switchButton, loading)) != nullptr; },
                        "the busy mark on the button"));
    j.screenshot(language + "-busy");
    QVERIFY(j.tapItem(switchButton));
    QVERIFY(j.control("POST", "/standin/release"));
    QVERIFY(j.waitShowing(
        language == QLatin1String("zh") ? QStringLiteral("扫一扫登录") : QStringLiteral("scan to log in"),
        15000));
    QCOMPARE(j.countRequests("POST", "/api/v1/auth/sign-out"), 1);
  }

  // "Connect AI assistant" in a throw-away home: connect Claude Code (its file gains the
  // "quarn" entry, other entries stay), copy its snippet, disconnect it (only "quarn" goes), and
  // a self-test against the running bridge. A file with comments is never rewritten.
  // The handshake file cannot be written (a folder holds its place): the screen says so, in
  // the language of the machine, while the bridge itself runs.
  void aiConnectWithoutHandshake_data() { languageRows(); }
  void aiConnectWithoutHandshake() {
    QFETCH(QString, language);
    const Texts t = textsOf(language);
    const QString blocked = quarn::McpBridge::handshakePath(quarn::SystemFolders());
    QVERIFY(QDir().mkpath(blocked));
    Journey j({.language = language});
    QVERIFY(j.started());
    QVERIFY(openSettings(j, t));
    QVERIFY(tapControl(j, t.aiRow));
    QVERIFY(j.waitGone(t.purple));  // the push has ended
    quarn::McpBridge& bridge = quarn::mcpBridgeProvider(j.scope());
    QVERIFY(j.waitUntil([&] { return !bridge.mcpUrl().isEmpty(); }, "the bridge listening"));
    const QString notice =
        language == QLatin1String("zh")
            ? QStringLiteral("Quarn 存不下连接文件,AI 助手找不到它。")
            : QStringLiteral("Quarn couldn't save its connection file, so AI assistants can't find it.");
    QVERIFY(j.waitShowing(notice));
    j.screenshot(language + QStringLiteral("-no-handshake"));
    QVERIFY(QDir(blocked).removeRecursively());
  }

  void aiConnect_data() {
    QTest::addColumn<bool>("plainJson");
    QTest::newRow("plainJson") << true;
    QTest::newRow("commentedJson") << false;
  }
  void aiConnect() {
    QFETCH(bool, plainJson);
    const Texts t = textsOf("en");
    const QString claude = homePath() + QStringLiteral("/.claude.json");
    const QByteArray original = plainJson ? QByteArrayLiteral(
                                                "{\n  \"theme\": \"dark\",\n  \"mcpServers\": {\n    "
                                                "\"other\": {\"url\": \"http://127.0.0.1:9/mcp\"}\n  }\n}\n")
                                          : QByteArrayLiteral(
                                                "{\n  // my servers\n  \"mcpServers\": {\n    \"other\": "
                                                "{\"url\": \"http://127.0.0.1:9/mcp\"},\n  }\n}\n");
    QVERIFY(writeFile(claude, original));

    Journey j;
    QVERIFY(j.started());
    QVERIFY(openSettings(j, t));
    QVERIFY(tapControl(j, t.aiRow));
    QQuickItem* anyControl = nullptr;
    QVERIFY(j.waitFor(QStringLiteral("Publish footprints to")));
    QVERIFY(j.waitGone(t.purple));  // the push has ended
    QCOMPARE(pageEdges(j), 1);
    quarn::McpBridge& bridge = quarn::mcpBridgeProvider(j.scope());
    QVERIFY(j.waitUntil([&] { return !bridge.mcpUrl().isEmpty(); }, "the bridge listening"));
    const std::string address = (bridge.mcpUrl() + QStringLiteral("?token=") + bridge.nonce()).toStdString();
    const Json entry{{"type", "http"}, {"url", address}};
    const Json snippet{{"mcpServers", {{"quarn", entry}}}};

    QGuiApplication::clipboard()->clear();
    QVERIFY(tapControl(j, QStringLiteral("Connect Claude Code")));
    if (!plainJson) {
      // Refused: the file stays as it was, the snippet is on the clipboard instead.
      QVERIFY(j.waitShowing(QStringLiteral("Couldn't write its config")));
      QCOMPARE(readFile(claude), original);
      QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromStdString(snippet.dump(2)));
      QVERIFY(control(j, QStringLiteral("Connect Claude Code")));
      j.screenshot(QStringLiteral("refused"));
      return;
    }
    QVERIFY(j.waitShowing(QStringLiteral("Connected to Claude Code — restart it to use")));
    // It now holds the bridge's nonce: readable by this user alone.
    QCOMPARE(QFile::permissions(claude) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
    Json written = parse(readFile(claude));
    QVERIFY(written.is_object());
    QCOMPARE(QString::fromStdString(written.value("theme", "")), QStringLiteral("dark"));
    QCOMPARE(written["mcpServers"]["quarn"], entry);
    QVERIFY(written["mcpServers"].contains("other"));
    QVERIFY(j.waitShowing(QStringLiteral("Config written · restart it to take effect")));
    QVERIFY(control(j, QStringLiteral("Disconnect Claude Code")));
    j.screenshot(QStringLiteral("connected"));

    // Copy: the snippet for the client's MCP settings.
    QVERIFY(tapControl(j, QStringLiteral("Copy config Claude Code")));
    QVERIFY(j.waitShowing(QStringLiteral("Config copied")));
    QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromStdString(snippet.dump(2)));

    // Disconnect: only "quarn" leaves the file.
    QVERIFY(tapControl(j, QStringLiteral("Disconnect Claude Code")));
    QVERIFY(j.waitShowing(QStringLiteral("Removed from Claude Code — restart it to take effect")));
    written = parse(readFile(claude));
    QVERIFY(written.is_object());
    QVERIFY(!written["mcpServers"].contains("quarn"));
    QCOMPARE(written["mcpServers"]["other"], (Json{{"url", "http://127.0.0.1:9/mcp"}}));
    QCOMPARE(QString::fromStdString(written.value("theme", "")), QStringLiteral("dark"));
    QVERIFY(j.waitUntil([&] { return control(j, QStringLiteral("Connect Claude Code")) != nullptr; },
                        "Connect offered again"));

    // The self-test talks to the bridge, which reads the spaces from the service.
    const int listings = j.countRequests("GET", "/api/v1/team/list");
    QVERIFY(tapControl(j, QStringLiteral("Self-test")));
    QVERIFY(j.waitShowing(QStringLiteral("All good: 4 tools available, "), 15000));
    const QRegularExpression result(
        QStringLiteral("^All good: 4 tools available, ([1-9][0-9]*) spaces read\\.$"));
    QVERIFY(j.waitUntil(
        [&] {
          for (const QString& n : j.namesOnScreen()) {
            if (result.match(n).hasMatch()) return true;
          }
          return false;
        },
        "the self-test's result"));
    QVERIFY(j.countRequests("GET", "/api/v1/team/list") > listings);
    j.screenshot(QStringLiteral("self-test"));

    // Back to the settings screen, and from there home.
    QVERIFY(tapControl(j, t.back));
    QVERIFY(waitControl(j, t.purple, &anyControl));
    QVERIFY(j.waitGone(QStringLiteral("Publish footprints to")));
    QVERIFY(tapControl(j, t.back));
    QVERIFY(j.waitShowing(QStringLiteral("Quarn Crew")));
  }

  // Hidden to the tray by the page's close button, shown again by a click on the icon; the
  // tray's check items switch what they say; "Exit" (or, with "Hide" unchecked, the close
  // button) ends the client.
  void tray_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("exitFromMenu");
    QTest::newRow("en") << "en" << true;
    QTest::newRow("zh") << "zh" << false;
  }
  void tray() {
    QFETCH(QString, language);
    QFETCH(bool, exitFromMenu);
    const Texts t = textsOf(language);
    Journey j({.language = language});
    QVERIFY(j.started());
    QVERIFY(j.waitShowing(QStringLiteral("Quarn Crew"), 20000));
    QVERIFY(j.waitUntil([&] { return trayTexts(j) == t.tray; }, "the tray menu"));
    // The stand-in's stored preferences arrive: hide-on-close is on.
    QVERIFY(j.waitForRequest("GET", kPrefs));

    QVERIFY(tapControl(j, t.close));
    QVERIFY(j.waitUntil([&] { return !j.window()->isVisible(); }, "the window hiding"));
    QVERIFY(!j.exitRequested());
    j.tapTrayIcon();
    QVERIFY(j.waitUntil([&] { return j.window()->isVisible(); }, "the window showing again"));
    QVERIFY(QTest::qWaitForWindowExposed(j.window()));
    QVERIFY(j.waitShowing(QStringLiteral("Quarn Crew")));

    QVERIFY(!trayAction(j, t.tray[0])->isChecked());
    QVERIFY(j.tapTrayMenu(t.tray[0]));
    QVERIFY(j.waitUntil([&] { return j.window()->flags().testFlag(Qt::WindowStaysOnTopHint); }, "on top"));
    QVERIFY(waitForPreferenceWrite(j, "is_always_on_top", true));
    QVERIFY(j.waitUntil([&] { return trayAction(j, t.tray[0])->isChecked(); }, "always on top checked"));
    QVERIFY(j.tapTrayMenu(t.tray[0]));
    QVERIFY(
        j.waitUntil([&] { return !j.window()->flags().testFlag(Qt::WindowStaysOnTopHint); }, "not on top"));
    QVERIFY(waitForPreferenceWrite(j, "is_always_on_top", false));
    QVERIFY(j.waitUntil([&] { return !trayAction(j, t.tray[0])->isChecked(); }, "always on top unchecked"));

    QVERIFY(trayAction(j, t.tray[1])->isChecked());
    QVERIFY(j.tapTrayMenu(t.tray[1]));
    QVERIFY(waitForPreferenceWrite(j, "is_switch_effect", false));
    QVERIFY(j.waitUntil([&] { return !trayAction(j, t.tray[1])->isChecked(); }, "animation mode unchecked"));

    if (exitFromMenu) {
      QVERIFY(j.tapTrayMenu(t.tray[4]));
    } else {
      QVERIFY(trayAction(j, t.tray[2])->isChecked());
      QVERIFY(j.tapTrayMenu(t.tray[2]));
      QVERIFY(waitForPreferenceWrite(j, "is_close_in_hide", false));
      QVERIFY(j.waitUntil([&] { return !trayAction(j, t.tray[2])->isChecked(); }, "hide unchecked"));
      QVERIFY(tapControl(j, t.close));
    }
    QVERIFY(j.waitUntil([&] { return j.exitRequested(); }, "the exit"));
    QVERIFY(j.window()->isVisible());
  }
};

QUARN_JOURNEY_MAIN(TestSettingsJourneys)
#include "tst_journeys_settings.moc"
