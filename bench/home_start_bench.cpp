// Cold start to the home screen with a warm snapshot: process start to the first frame, to the
// first frame showing "/home", and to the first frame in which "/home" shows the watched space's
// members, beside a bare Qt Quick window (Label, Button, TextField). Each run is a fresh process
// started the way main starts the client, against a quarn-standin on loopback, with the real
// keyring and a home prepared by an earlier signed-in run (tokens, the spaces, the current space,
// the feed snapshot and the image cache). Run inside a D-Bus session with a keyring:
//   dbus-run-session -- bash tools/with-keyring.sh bench_home_start STANDIN [runs]
// once offscreen (QT_QPA_PLATFORM=offscreen) and once under xvfb-run -a. With --grab DIR after
// STANDIN it saves pictures of the running client instead, in English and Chinese: the feed,
// the space switcher, the publish preview and the own wall. With QUARN_BENCH_TRACE=1 each run
// also prints (to stderr) its frames, the window's exposures, the router's navigations and the
// changes of the joined spaces, the watched space and the feed, each with the time since the
// process started.
#include "app/client_start.h"
#include "app/router.h"
#include "app/start_up.h"
#include "bench_frames.h"
#include "bench_report.h"
#include "core/platform/platform.h"
#include "core/state/root_scope.h"
#include "features/auth/auth_controller.h"
#include "features/editor/presentation/my_records_controller.h"
#include "features/editor/presentation/publish_controller.h"
#include "features/editor/presentation/space_feed_controller.h"
#include "features/team/virtual_controller.h"
#include "features/team/watch_controller.h"
#include "features/user/user_info_controller.h"
#include "l10n/app_localizations.h"
#include "standin_process.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <memory>

#include <unistd.h>

Q_IMPORT_QML_PLUGIN(QuarnPlugin)
Q_IMPORT_QML_PLUGIN(QuarnBridgePlugin)

namespace {

using quarn::bench::finish;
using quarn::bench::report;

bool tracing() {
  static const bool on = qEnvironmentVariableIntValue("QUARN_BENCH_TRACE") == 1;
  return on;
}

// One trace line: the microseconds since the process started, and what happened.
void trace(const QString& what) {
  if (!tracing()) return;
  static const qint64 start = [] {
    QFile stat(QStringLiteral("/proc/self/stat"));
    stat.open(QIODevice::ReadOnly);
    // Field 22: the start time in clock ticks since boot, on the same clock as CLOCK_MONOTONIC
    // up to suspend time.
    const QList<QByteArray> fields = stat.readAll().split(')').value(1).trimmed().split(' ');
    return fields.value(19).toLongLong() * (1000000 / sysconf(_SC_CLK_TCK));
  }();
  const qint64 now = quarn::bench::monotonicUs();
  std::fprintf(stderr, "  trace %8.1f ms  %.6f  %s\n", (now - start) / 1000.0, now / 1e6, qPrintable(what));
}

// Traces the holders that lead to the members frame.
void traceHolders(quarn::RootScope& scope) {
  if (!tracing()) return;
  auto* context = new QObject(qApp);
  quarn::virtualProvider(scope).watch(context, [](const quarn::VirtualState& s) {
    trace(QStringLiteral("spaces %1, current %2")
              .arg(s.virtualObjectList.size())
              .arg(s.currentVirtualObject ? s.currentVirtualObject->id : QStringLiteral("-")));
  });
  quarn::watchProvider(scope).watch(context, [](const quarn::WatchState& s) {
    trace(QStringLiteral("watch team %1 %2, status %3, members %4, groups %5")
              .arg(s.isTeamType)
              .arg(s.virtualInfoObject ? s.virtualInfoObject->id : QStringLiteral("-"))
              .arg(int(s.loadingStatus))
              .arg(s.memberList.size())
              .arg(s.groups.size()));
  });
  // Before the page for the location is built.
  QObject::connect(&quarn::routerProvider(scope), &quarn::Router::navigated, context,
                   [](int, const QString& path) { trace(QStringLiteral("navigated %1").arg(path)); });
  quarn::authControllerProvider(scope).watch(context, [](const quarn::AuthState& s) {
    trace(QStringLiteral("login status %1").arg(int(s.userLoginStatus)));
  });
  quarn::myRecordsProvider(scope).watch(context, [](const quarn::MyRecordsState& s) {
    trace(QStringLiteral("wall records %1 loading %2").arg(s.records.size()).arg(s.loading));
  });
  quarn::userInfoProvider(scope).watch(context, [](const quarn::UserInfoState& s) {
    trace(QStringLiteral("user info %1").arg(s.user ? s.user->id : QString()));
  });
  quarn::spaceFeedProvider(scope).watch(context, [](const quarn::SpaceFeedState& s) {
    trace(QStringLiteral("feed %1 items %2 loading %3").arg(s.teamId).arg(s.items.size()).arg(s.loading));
  });
}

// Traces the window's exposures (the first builds the first page).
class ExposeTrace : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose) trace(QStringLiteral("expose"));
    return QObject::eventFilter(watched, event);
  }
};

// The first visible item named `name` in the item tree under `root`, or null.
QQuickItem* shownItem(QQuickItem* root, const QString& name) {
  if (!root->isVisible()) return nullptr;
  if (root->objectName() == name) return root;
  for (QQuickItem* child : root->childItems())
    if (QQuickItem* found = shownItem(child, name)) return found;
  return nullptr;
}

// The item whose QML declares `method()` (the main page), or null.
QQuickItem* itemWithMethod(QQuickItem* root, const char* method) {
  if (root->metaObject()->indexOfMethod(method) >= 0) return root;
  for (QQuickItem* child : root->childItems())
    if (QQuickItem* found = itemWithMethod(child, method)) return found;
  return nullptr;
}

void pressEscape(QQuickWindow* window) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &press);
  QCoreApplication::sendEvent(window, &release);
}

// What the window shows (1 a frame, 2 "/home", 3 "/home" with the watched space's members).
// Called while the frame is synchronized, the GUI thread waiting.
int shownStage(QQuickWindow* window, quarn::RootScope& scope) {
  QQuickItem* content = window->contentItem();
  if (!shownItem(content, QStringLiteral("spaceChip"))) return 1;
  QQuickItem* strip = shownItem(content, QStringLiteral("memberRow"));
  const bool members =
      strip && strip->property("count").toInt() > 0 && quarn::watchProvider(scope).state().isTeamType;
  return members ? 3 : 2;
}

// Once the members show: the feed, the switcher, the preview and the wall, one after another.
void grabScreens(quarn::RootScope& scope, QQuickWindow* window, const QString& dir, const QString& lang) {
  auto shoot = [window, dir, lang](const char* name) {
    window->grabWindow().save(QStringLiteral("%1/client_%2_%3.png").arg(dir, QLatin1String(name), lang));
  };
  auto* steps = new QTimer(window);
  auto step = std::make_shared<int>(0);
  QObject::connect(steps, &QTimer::timeout, window, [=, &scope] {
    QQuickItem* page = itemWithMethod(window->contentItem(), "showSpaceSwitchSheet()");
    switch ((*step)++) {
      case 0:
        shoot("feed");
        break;
      case 1:
        if (page) QMetaObject::invokeMethod(page, "showSpaceSwitchSheet");
        break;
      case 2:
        shoot("switcher");
        pressEscape(window);
        break;
      case 3:
        if (QObject* model = page ? page->property("model").value<QObject*>() : nullptr) {
          QMetaObject::invokeMethod(model, "_startCompose");
          quarn::publishProvider(scope).setContent(
              lang == QLatin1String("zh")
                  ? QStringLiteral("今天把首页和记录视图接好了，成员卡片、图片和点赞都能用。")
                  : QStringLiteral("Wired the record views into the home screen: member cards, pictures and "
                                   "likes all work."));
        }
        break;
      case 4:
        if (QObject* model = page ? page->property("model").value<QObject*>() : nullptr)
          QMetaObject::invokeMethod(model, "_publish");
        break;
      case 5:
        shoot("preview");
        pressEscape(window);
        break;
      case 6:
        if (QObject* model = page ? page->property("model").value<QObject*>() : nullptr)
          QMetaObject::invokeMethod(model, "_cancelCompose");
        quarn::watchProvider(scope).selectPersonal();
        break;
      case 8:
        shoot("wall");
        finish();
      default:
        break;
    }
  });
  steps->start(900);
}

// The client as main starts it; reports its first frame, the first frame showing "/home" and
// the first showing the members of the watched space. `settleMs` >= 0 (the preparing run)
// keeps it running that long after the members show, so snapshots and the image cache land.
int client(int argc, char** argv, int settleMs, const QString& grabDir = {}) {
  quarn::prepareProcess();
  QApplication app(argc, argv);
  quarn::configureApplication();
  const std::unique_ptr<quarn::RunningClient> running = quarn::startClient(quarn::Platform::system());
  QQuickWindow* window = running ? running->window() : nullptr;
  if (!window) return 1;
  quarn::RootScope& scope = *running->scope;
  traceHolders(scope);
  if (tracing()) {
    // Installed after the client's own filter, so it sees the expose first.
    auto* exposed = new ExposeTrace(window);
    window->installEventFilter(exposed);
    QObject::connect(
        window, &QQuickWindow::beforeSynchronizing, window, [] { trace(QStringLiteral("sync")); },
        Qt::DirectConnection);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [] { trace(QStringLiteral("frame")); },
        Qt::DirectConnection);
  }

  auto stage = std::make_shared<int>(0);  // 0 nothing drawn, 1 drawn, 2 "/home" drawn, 3 members drawn
  quarn::bench::onFramesShown(
      window, [window, &scope] { return shownStage(window, scope); },
      [&, stage](int shown) {
        if (*stage == 3) return;
        if (*stage == 0) {
          report("first");
          *stage = 1;
        }
        if (*stage == 1 && shown >= 2) {
          report("home");
          *stage = 2;
        }
        if (*stage != 2 || shown < 3) return;
        report("members");
        *stage = 3;
        // The rest on the GUI thread.
        QMetaObject::invokeMethod(
            window,
            [&, window] {
              trace(QStringLiteral("members reported"));
              if (!grabDir.isEmpty()) {
                grabScreens(scope, window, grabDir,
                            quarn::isChineseText() ? QStringLiteral("zh") : QStringLiteral("en"));
                return;
              }
              if (settleMs < 0) finish();
              QTimer::singleShot(settleMs, [] { finish(); });
            },
            Qt::QueuedConnection);
      });
  // A run that never reaches the members gives up.
  QTimer::singleShot(settleMs < 0 ? 20000 : 60000, [] {
    std::printf("timeout\n");
    finish();
  });
  return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && qstrcmp(argv[1], "--child") == 0) {
    if (qstrcmp(argv[2], "grab") == 0 && argc >= 4)
      return client(argc, argv, 0, QString::fromLocal8Bit(argv[3]));
    return client(argc, argv, qstrcmp(argv[2], "prepare") == 0 ? 4000 : -1);
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_home_start QUARN_STANDIN [runs]\n");
    return 2;
  }
  QCoreApplication app(argc, argv);
  const bool grab = argc >= 4 && qstrcmp(argv[2], "--grab") == 0;
  const int runs = !grab && argc >= 3 ? std::max(1, atoi(argv[2])) : 20;
  const QString self = QCoreApplication::applicationFilePath();
  // The bare window is a program of its own, linking Qt alone.
  const QString bare = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_bare_window");

  quarn::test::StandinProcess standin(QString::fromLocal8Bit(argv[1]), {});
  if (standin.port == 0) {
    std::fprintf(stderr, "the stand-in did not start\n");
    return 1;
  }
  QTemporaryDir home;
  QProcessEnvironment env = quarn::bench::environmentWithHome(home);
  env.insert(QStringLiteral("QUARN_SERVICE_URL"), standin.endpoint());
  env.insert(QStringLiteral("QUARN_OSS_HOST_SUFFIX"), QStringLiteral("127.0.0.1"));

  // The earlier run: signs in by the stand-in's QR confirmation and fills the snapshots.
  const quarn::bench::Run prepared =
      quarn::bench::runChild(self, {QStringLiteral("--child"), QStringLiteral("prepare")}, env);
  if (prepared.at.value("members", -1) < 0) {
    std::fprintf(stderr, "the preparing run did not reach the members\n");
    return 1;
  }

  if (grab) {
    const QString dir = QString::fromLocal8Bit(argv[3]);
    quarn::bench::runChild(self, {QStringLiteral("--child"), QStringLiteral("grab"), dir}, env);
    QProcessEnvironment zh = env;
    zh.insert(QStringLiteral("LANGUAGE"), QStringLiteral("zh_CN"));
    zh.insert(QStringLiteral("LANG"), QStringLiteral("zh_CN.UTF-8"));
    zh.insert(QStringLiteral("LC_ALL"), QStringLiteral("zh_CN.UTF-8"));
    quarn::bench::runChild(self, {QStringLiteral("--child"), QStringLiteral("grab"), dir}, zh);
    return 0;
  }

  QList<qint64> first, homeFrame, members, bareFirst;
  QList<long> clientRss, bareRss;
  for (int i = 0; i < runs; ++i) {
    // Alternate, so both see the same machine load.
    const quarn::bench::Run b = quarn::bench::runChild(bare, {}, env);
    bareFirst << b.first;
    bareRss << b.rssKb;
    const quarn::bench::Run c =
        quarn::bench::runChild(self, {QStringLiteral("--child"), QStringLiteral("home")}, env);
    first << c.first;
    homeFrame << c.at.value("home", -1);
    members << c.at.value("members", -1);
    clientRss << c.rssKb;
  }

  using quarn::bench::rss;
  using quarn::bench::spread;
  const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("default"));
  QTextStream(stdout) << "process start to frame, " << runs << " fresh processes each, platform " << platform
                      << "\n"
                      << "  client, first frame:            " << spread(first) << "\n"
                      << "  client, first \"/home\" frame:    " << spread(homeFrame) << "\n"
                      << "  client, first frame w/ members: " << spread(members) << "\n"
                      << "  client peak RSS:                " << rss(clientRss) << "\n"
                      << "  bare window, first frame:       " << spread(bareFirst) << "\n"
                      << "  bare window peak RSS:           " << rss(bareRss) << "\n"
                      << "  members frame / bare frame:     " << quarn::bench::ratio(members, bareFirst)
                      << "\n"
                      << "  client RSS / bare RSS:          " << quarn::bench::ratio(clientRss, bareRss)
                      << "\n";
  return 0;
}
