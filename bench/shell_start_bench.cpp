// Process start to the first frame: the full shell (the client's own start-up) beside a bare
// Qt Quick window of the same size. Run under Xvfb:
//   xvfb-run -a bench_shell_start [runs]            medians of both, each run a fresh process
//   xvfb-run -a bench_shell_start --grab DIR        the shell's pictures (alpha over light and
//                                                   dark, parked strip, tray menus)
#include "app/playground_app.h"
#include "app/window_title.h"
#include "core/auth/log_masking.h"
#include "core/config/device_info.h"
#include "core/platform/platform.h"
#include "core/platform/qt_window_ops.h"
#include "core/platform/tray_icon.h"
#include "core/state/root_scope.h"
#include "core/window/tray_menu_state.h"
#include "core/window/window_parked.h"
#include "core/window/window_util.h"
#include "features/preferences/preferences_controller.h"
#include "l10n/app_localizations.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>

Q_IMPORT_QML_PLUGIN(QuarnPlugin)
Q_IMPORT_QML_PLUGIN(QuarnBridgePlugin)

namespace {

qint64 monotonicUs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return qint64(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// Prints the monotonic time of the first frame and ends the process.
void reportFirstFrame(QQuickWindow* window) {
  QObject::connect(window, &QQuickWindow::frameSwapped, window, [] {
    std::printf("%lld\n", static_cast<long long>(monotonicUs()));
    std::fflush(stdout);
    std::_Exit(0);
  });
}

int bare(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  auto* window = new QQuickWindow;
  window->resize(508, 438);
  window->setColor(Qt::white);
  reportFirstFrame(window);
  window->show();
  return app.exec();
}

// The client's own start-up (main.cpp), with hooks for the bench and the pictures.
struct Shell {
  std::unique_ptr<QApplication> app;
  std::unique_ptr<quarn::RootScope> scope;
  std::unique_ptr<quarn::PlaygroundApp> root;
  std::unique_ptr<QQmlApplicationEngine> engine;
  QQuickWindow* window = nullptr;

  bool start(int argc, char** argv) {
    quarn::installLogMasking();
    app = std::make_unique<QApplication>(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QApplication::setApplicationDisplayName(quarn::windowTitle());
    scope = std::make_unique<quarn::RootScope>(quarn::Platform::system());
    quarn::WindowUtil& util = quarn::windowUtilProvider(*scope);
    util.ops().startSystemMove();
    (void)util.getInfo();
    util.initial(quarn::WindowUtil::kHeight, quarn::WindowUtil::kWidth);
    util.ops().setTransparentBackdrop(true);
    quarn::DeviceInfoUtil::init();
    quarn::PathUtil::init();
    root = std::make_unique<quarn::PlaygroundApp>(*scope);
    engine = std::make_unique<QQmlApplicationEngine>();
    if (!root->load(*engine)) return false;
    window = qobject_cast<QQuickWindow*>(engine->rootObjects().first());
    return window != nullptr;
  }
};

void saveOver(const QImage& shot, const QColor& background, const QString& path) {
  QImage out(shot.size(), QImage::Format_ARGB32_Premultiplied);
  out.fill(background);
  QPainter p(&out);
  p.drawImage(0, 0, shot);
  p.end();
  out.save(path);
}

int grab(int argc, char** argv, const QString& dir) {
  Shell shell;
  if (!shell.start(argc, argv)) return 1;
  QDir().mkpath(dir);
  const QString lang = quarn::isChineseText() ? QStringLiteral("zh") : QStringLiteral("en");
  auto shoot = [&](const QString& name) {
    const QImage shot = shell.window->grabWindow();
    saveOver(shot, QColor(0xF2, 0xF2, 0xF2), dir + QStringLiteral("/%1_%2_light.png").arg(name, lang));
    saveOver(shot, QColor(0x1E, 0x1E, 0x24), dir + QStringLiteral("/%1_%2_dark.png").arg(name, lang));
  };
  auto menu = [&](const QString& name) {
    if (auto* tray = dynamic_cast<quarn::QtTrayIcon*>(shell.scope->platform().tray.get())) {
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
    quarn::PreferencesController& prefs = quarn::preferencesProvider(*shell.scope);
    prefs.changeAlwaysOnTop(true);
    prefs.changeSwitchEffect(false);
    prefs.changeCloseInHide(false);
  });
  QTimer::singleShot(3000, [&] {
    menu(QStringLiteral("tray_flipped"));
    // The parked look: no shadow; the strip as it shows at the top of a 1920 × 1080 screen.
    quarn::windowParkedProvider(*shell.scope).setParked(true);
  });
  QTimer::singleShot(3400, [&] {
    const QImage shot = shell.window->grabWindow();
    QImage screen(1920, 120, QImage::Format_ARGB32_Premultiplied);
    screen.fill(QColor(0x3A, 0x6E, 0xA5));
    QPainter p(&screen);
    p.drawImage(QPoint(706, -(shot.height() - 25)), shot);
    p.end();
    screen.save(dir + QStringLiteral("/parked_strip_%1.png").arg(lang));
    shoot(QStringLiteral("parked"));
    std::_Exit(0);
  });
  return shell.app->exec();
}

int full(int argc, char** argv) {
  Shell shell;
  if (!shell.start(argc, argv)) return 1;
  reportFirstFrame(shell.window);
  return shell.app->exec();
}

qint64 runOnce(const QString& self, const QString& mode) {
  QProcess child;
  const qint64 started = monotonicUs();
  child.start(self, {QStringLiteral("--child"), mode});
  if (!child.waitForFinished(30000)) return -1;
  bool ok = false;
  const qint64 frame =
      QString::fromLatin1(child.readAllStandardOutput()).trimmed().split('\n').last().toLongLong(&ok);
  return ok ? frame - started : -1;
}

double median(QList<qint64> values) {
  std::sort(values.begin(), values.end());
  if (values.isEmpty()) return 0;
  const qsizetype n = values.size();
  return n % 2 ? values[n / 2] / 1000.0 : (values[n / 2 - 1] + values[n / 2]) / 2000.0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && qstrcmp(argv[1], "--child") == 0) {
    return qstrcmp(argv[2], "bare") == 0 ? bare(argc, argv) : full(argc, argv);
  }
  if (argc >= 3 && qstrcmp(argv[1], "--grab") == 0) return grab(argc, argv, QString::fromLocal8Bit(argv[2]));
  const int runs = argc >= 2 ? std::max(1, atoi(argv[1])) : 15;
  QCoreApplication app(argc, argv);
  const QString self = QCoreApplication::applicationFilePath();
  QList<qint64> shell, bareTimes;
  for (int i = 0; i < runs; ++i) {
    // Alternate, so both see the same machine load.
    bareTimes << runOnce(self, QStringLiteral("bare"));
    shell << runOnce(self, QStringLiteral("full"));
  }
  bareTimes.removeAll(-1);
  shell.removeAll(-1);
  QTextStream(stdout) << "process start to first frame, median of " << runs << " runs\n"
                      << "  bare Qt Quick window 508x438: " << median(bareTimes) << " ms ("
                      << bareTimes.size() << " ok)\n"
                      << "  full shell (sign-in screen):  " << median(shell) << " ms (" << shell.size()
                      << " ok)\n";
  return 0;
}
