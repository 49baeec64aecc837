// Process start to the sign-in window: the client started as main starts it, signed out, beside a
// bare Qt Quick window (Label, Button, TextField) started the same way and an empty window. Each
// run is a fresh process with a throw-away home. Run under Xvfb (inside a D-Bus session with a
// keyring, as the client runs, or without one):
//   xvfb-run -a bench_shell_start [runs]            medians of each, with the peak resident set
//   xvfb-run -a bench_shell_start --grab DIR        the shell's pictures (alpha over light and
//                                                   dark, parked strip, tray menus)
// With QUARN_BENCH_TRACE=1 each client run also prints when its start-up steps ended.
#include "app/client_start.h"
#include "app/start_up.h"
#include "bench_frames.h"
#include "bench_report.h"
#include "core/platform/platform.h"
#include "core/platform/tray_icon.h"
#include "core/state/root_scope.h"
#include "core/window/window_parked.h"
#include "features/preferences/preferences_controller.h"
#include "l10n/app_localizations.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(QuarnPlugin)
Q_IMPORT_QML_PLUGIN(QuarnBridgePlugin)

namespace {

using quarn::bench::monotonicUs;
using quarn::bench::report;

void trace(const char* step) {
  static const bool on = qEnvironmentVariableIntValue("QUARN_BENCH_TRACE") == 1;
  if (on) std::fprintf(stderr, "  trace %-22s %lld us\n", step, static_cast<long long>(monotonicUs()));
}

// An empty window: the floor of any Qt Quick window.
int empty(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  auto* window = new QQuickWindow;
  window->resize(508, 438);
  window->setColor(Qt::white);
  QObject::connect(window, &QQuickWindow::frameSwapped, window, [] {
    report("first");
    quarn::bench::finish();
  });
  window->show();
  return app.exec();
}

// Whether the route page `route` is shown in the item tree under `item`.
bool showsRoute(QQuickItem* item, const QString& route) {
  if (!item->isVisible() || item->opacity() <= 0) return false;
  if (item->property("routePath").toString() == route) return true;
  const QList<QQuickItem*> children = item->childItems();
  return std::any_of(children.begin(), children.end(), [&](QQuickItem* c) { return showsRoute(c, route); });
}

// The client as main starts it, to the first frame and the first frame of the sign-in screen.
int client(int argc, char** argv) {
  trace("main");
  quarn::prepareProcess();
  QApplication app(argc, argv);
  quarn::configureApplication();
  trace("application");
  const std::unique_ptr<quarn::RunningClient> running = quarn::startClient(quarn::Platform::system());
  if (!running || !running->window()) return 1;
  trace("startClient");
  QQuickWindow* window = running->window();
  bool first = true;
  quarn::bench::onFramesShown(
      window, [window] { return showsRoute(window->contentItem(), QStringLiteral("/qrLogin")) ? 1 : 0; },
      [&first](int signIn) {
        if (first) {
          first = false;
          trace("first frame");
          report("first");
        }
        if (signIn) {
          trace("sign-in frame");
          report("signin");
          quarn::bench::finish();
        }
      });
  QTimer::singleShot(20000, [] {
    std::printf("timeout\n");
    quarn::bench::finish();
  });
  return app.exec();
}

void saveOver(const QImage& shot, const QColor& background, const QString& path) {
  QImage out(shot.size(), QImage::Format_ARGB32_Premultiplied);
  out.fill(background);
  QPainter p(&out);
  p.drawImage(0, 0, shot);
  p.end();
  out.save(path);
}

int grab(int argc, char** argv, const QString& dir) {
  quarn::prepareProcess();
  QApplication app(argc, argv);
  quarn::configureApplication();
  const std::unique_ptr<quarn::RunningClient> running = quarn::startClient(quarn::Platform::system());
  if (!running || !running->window()) return 1;
  QQuickWindow* window = running->window();
  quarn::RootScope& scope = *running->scope;
  QDir().mkpath(dir);
  const QString lang = quarn::isChineseText() ? QStringLiteral("zh") : QStringLiteral("en");
  auto shoot = [&](const QString& name) {
    const QImage shot = window->grabWindow();
    saveOver(shot, QColor(0xF2, 0xF2, 0xF2), dir + QStringLiteral("/%1_%2_light.png").arg(name, lang));
    saveOver(shot, QColor(0x1E, 0x1E, 0x24), dir + QStringLiteral("/%1_%2_dark.png").arg(name, lang));
  };
  auto menu = [&](const QString& name) {
    if (auto* tray = dynamic_cast<quarn::QtTrayIcon*>(scope.platform().tray.get())) {
      if (QMenu* m = tray->menu()) {
        m->adjustSize();
        m->grab().save(dir + QStringLiteral("/%1_%2.png").arg(name, lang));
      }
    }
  };
  QTimer::singleShot(300, [&] { shoot(QStringLiteral("splash")); });
  QTimer::singleShot(2500, [&] {
    shoot(QStringLiteral("signin"));
    menu(QStringLiteral("tray"));
    // Marks on: the three flags flipped locally (signed out, nothing is sent).
    quarn::PreferencesController& prefs = quarn::preferencesProvider(scope);
    prefs.changeAlwaysOnTop(true);
    prefs.changeSwitchEffect(false);
    prefs.changeCloseInHide(false);
  });
  QTimer::singleShot(3000, [&] {
    menu(QStringLiteral("tray_flipped"));
    // The parked look: no shadow; the strip as it shows at the top of a 1920 × 1080 screen.
    quarn::windowParkedProvider(scope).setParked(true);
  });
  QTimer::singleShot(3400, [&] {
    const QImage shot = window->grabWindow();
    QImage screen(1920, 120, QImage::Format_ARGB32_Premultiplied);
    screen.fill(QColor(0x3A, 0x6E, 0xA5));
    QPainter p(&screen);
    p.drawImage(QPoint(706, -(shot.height() - 25)), shot);
    p.end();
    screen.save(dir + QStringLiteral("/parked_strip_%1.png").arg(lang));
    shoot(QStringLiteral("parked"));
    std::_Exit(0);
  });
  return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && qstrcmp(argv[1], "--child") == 0) {
    if (qstrcmp(argv[2], "empty") == 0) return empty(argc, argv);
    return client(argc, argv);
  }
  if (argc >= 3 && qstrcmp(argv[1], "--grab") == 0) return grab(argc, argv, QString::fromLocal8Bit(argv[2]));
  const int runs = argc >= 2 ? std::max(1, atoi(argv[1])) : 15;
  QCoreApplication app(argc, argv);
  const QString self = QCoreApplication::applicationFilePath();
  // The bare window is a program of its own, linking Qt alone.
  const QString bare = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_bare_window");
  // A fresh home for every run: no tokens, no saved language, no snapshots.
  QTemporaryDir home;
  QProcessEnvironment env = quarn::bench::environmentWithHome(home);

  using quarn::bench::Run;
  QList<qint64> emptyFirst, bareFirst, first, signin;
  QList<long> bareRss, clientRss;
  for (int i = 0; i < runs; ++i) {
    // Alternate, so all see the same machine load.
    emptyFirst
        << quarn::bench::runChild(self, {QStringLiteral("--child"), QStringLiteral("empty")}, env).first;
    const Run b = quarn::bench::runChild(bare, {}, env);
    bareFirst << b.first;
    bareRss << b.rssKb;
    const Run c = quarn::bench::runChild(self, {QStringLiteral("--child"), QStringLiteral("client")}, env);
    first << c.first;
    signin << c.at.value(QByteArrayLiteral("signin"), -1);
    clientRss << c.rssKb;
  }
  using quarn::bench::rss;
  using quarn::bench::spread;
  QTextStream(stdout) << "process start to frame, " << runs << " fresh processes each\n"
                      << "  empty window 508x438, first frame:   " << spread(emptyFirst) << "\n"
                      << "  bare window, first frame:            " << spread(bareFirst) << "\n"
                      << "  client, first frame:                 " << spread(first) << "\n"
                      << "  client, first sign-in screen frame:  " << spread(signin) << "\n"
                      << "  bare window peak RSS:                " << rss(bareRss) << "\n"
                      << "  client peak RSS:                     " << rss(clientRss) << "\n"
                      << "  sign-in frame / bare frame:          " << quarn::bench::ratio(signin, bareFirst)
                      << "\n"
                      << "  first frame / bare frame:            " << quarn::bench::ratio(first, bareFirst)
                      << "\n"
                      << "  client RSS / bare RSS:               " << quarn::bench::ratio(clientRss, bareRss)
                      << "\n";
  return 0;
}
