// The bare window the start-up benches measure the client against, as a program of its own that
// links Qt alone: a Qt Quick window with a Label, a Button and a TextField, started the way main
// starts the client (QApplication, the Basic style). Prints "first <monotonic µs>" at its first
// frame, then "rss <peak KiB>", and ends.
#include "bench_report.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

namespace {

const char* kBare = R"(
import QtQuick
import QtQuick.Controls
ApplicationWindow {
  width: 508; height: 438; visible: true
  Column {
    anchors.centerIn: parent
    spacing: 12
    Label { text: "Quarn" }
    Button { text: "Continue" }
    TextField { placeholderText: "Note this moment…" }
  }
})";

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Quarn"));
  QCoreApplication::setOrganizationName(QStringLiteral("Quarn"));
  QGuiApplication::setQuitOnLastWindowClosed(false);
  QQuickStyle::setStyle(QStringLiteral("Basic"));
  QQmlApplicationEngine engine;
  engine.loadData(kBare);
  auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
  if (!window) return 1;
  QObject::connect(window, &QQuickWindow::frameSwapped, window, [] {
    quarn::bench::report("first");
    quarn::bench::finish();
  });
  return app.exec();
}
