// Steady cost of a running focus session: process CPU time over one bounded stretch (60 s by
// default) with the full focus view open, and with no window at all (hidden), on the real clock
// against the loopback fake service.
//   bench_focus_session [seconds]
#include "../tests/focus/focus_fixture.h"
#include "core/platform/clock.h"
#include "features/focus/focus_controller.h"
#include "features/team/watch_controller.h"
#include "l10n/app_localizations.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTextStream>

#include <sys/resource.h>

// Statically linked QML plugins have to be named in the program, or the linker may drop them and
// the import would fail at run time.
Q_IMPORT_QML_PLUGIN(QuarnPlugin)
Q_IMPORT_QML_PLUGIN(QuarnBridgePlugin)

using namespace quarn;
using namespace quarn::test;

namespace {

// User plus system time of the whole process, all threads included, so the fake service's share is
// in it too. Only the difference between two readings is used.
double cpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 +
         (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

// Keeps the event loop turning for `ms`, so the session's timers and requests run as usual. A
// plain sleep would stop them and measure nothing.
void run(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

int main(int argc, char* argv[]) {
  // Has to come before QApplication, which picks its platform plugin when constructed. A value set
  // by the caller wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QQuickStyle::setStyle(QStringLiteral("Basic"));
  setGlobalL10n(lookupAppLocalizations(QStringLiteral("en")));
  // At least five seconds; text that is not a number parses as 0 and so also becomes 5.
  const int seconds = argc > 1 ? std::max(5, QString::fromLocal8Bit(argv[1]).toInt()) : 60;

  // A scope on the real clock.
  FocusFixture f;
  // Copies the fixture's platform and swaps only the clock, then builds a new scope on it. This
  // precedes signing in and fetching the controller, so both use the scope with the real clock.
  Platform platform = f.tp.platform();
  platform.clock = std::make_shared<SystemClock>();
  f.scope = std::make_unique<RootScope>(platform);
  f.signIn(QStringLiteral("1001"));
  // The end is worked out at each request, an hour ahead of the real time, so the session outlasts
  // both stretches at the default length.
  f.fake.on("POST", kApi + "/focus/enter", [](const FakeRequest&) {
    return FakeResponse::ok(Json{
        {"until", QDateTime::currentDateTimeUtc().addSecs(3600).toString(Qt::ISODateWithMs).toStdString()}});
  });
  f.fake.on("GET", kApi + "/focus/present", [](const FakeRequest&) {
    return FakeResponse::ok(Json{
        {"present",
         Json::array(
             {{{"user_id", "1001"},
               {"name", "Me"},
               {"until",
                QDateTime::currentDateTimeUtc().addSecs(3600).toString(Qt::ISODateWithMs).toStdString()}},
              {{"user_id", "1002"}, {"name", "Bo"}, {"until", "2099-01-01T00:00:00Z"}}})}});
  });
  FocusController& focus = focusProvider(*f.scope);
  int changes = 0;
  QObject::connect(&focus, &HolderBase::stateChanged, [&changes] { ++changes; });
  SpaceMatter matter;
  matter.id = QStringLiteral("m1");
  matter.kind = 3;
  matter.title = QStringLiteral("Bench focus");
  // Without a running session the figures would describe an idle process, so a failed start ends
  // the bench.
  if (!await(focus.start(matter, 60))) return 1;

  QTextStream outStream(stdout);
  // Hidden: no window, only the ticker and the presence refreshes.
  run(1000);
  // The second before this absorbs the start-up work; the counter and the CPU reading both start
  // after it.
  changes = 0;
  double before = cpuMs();
  run(seconds * 1000);
  const double hidden = cpuMs() - before;
  const int hiddenChanges = changes;

  // The full view open in a 508 × 438 window.
  QQmlEngine engine;
  // Attached before the component is created, since its bindings are first evaluated during
  // creation.
  f.scope->attach(&engine);
  engine.addImportPath(QStringLiteral("qrc:/"));
  QQuickWindow window;
  window.resize(508, 438);
  QQmlComponent component(&engine);
  component.setData("import QtQuick\nimport Quarn\nFocusFullScreen {}",
                    QUrl(QStringLiteral("qrc:/bench_focus.qml")));
  QObject* view = component.create();
  if (!view) {
    qCritical().noquote() << component.errorString();
    return 1;
  }
  // The view is created on its own, without a window. Giving it the window's content item as
  // parent places it there before open() is called.
  view->setProperty("parent", QVariant::fromValue(window.contentItem()));
  window.show();
  QMetaObject::invokeMethod(view, "open");
  int frames = 0;
  QObject::connect(&window, &QQuickWindow::frameSwapped, [&frames] { ++frames; });
  run(1000);
  // Counters restart once the view has had a second to open, so its opening frames are left out.
  // The stretch is as long as the hidden one, which makes the two CPU figures directly comparable.
  changes = 0;
  frames = 0;
  before = cpuMs();
  run(seconds * 1000);
  const double shown = cpuMs() - before;

  outStream << "running session, " << seconds << " s each (Debug):\n"
            << "  hidden:         " << QString::number(hidden, 'f', 1) << " ms CPU (" << hiddenChanges
            << " state changes)\n"
            << "  full view open: " << QString::number(shown, 'f', 1) << " ms CPU (" << changes
            << " state changes, " << frames << " frames)\n";
  return 0;
}
