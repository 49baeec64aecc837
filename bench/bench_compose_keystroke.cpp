// One keystroke in the composing view: the time from a key event to the next frame, over a
// draft with a 30-item checklist (typing in its middle row) and over the footprint editor with
// 50 sessions (typing in a session title). Each key goes through the draft and back into the
// form. Offscreen or under Xvfb:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_compose_keystroke [--keys N]
#include "core/state/root_scope.h"
#include "features/editor/presentation/composing_controller.h"
#include "features/editor/presentation/publish_controller.h"
#include "test_platform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>

using namespace quarn;
using Json = nlohmann::ordered_json;

namespace {

QTextStream out(stdout);

// Runs a nested event loop for `ms`, so timers, bindings and frames go on while the bench waits.
void spin(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Walks the visual tree depth first, parents before their children, and leaves `root` itself
// untested. Callers pick rows by index, so they depend on `found` keeping the order of
// childItems().
void findNamed(QQuickItem* root, const char* name, QList<QQuickItem*>& found) {
  for (QQuickItem* child : root->childItems()) {
    if (child->objectName() == QLatin1String(name)) found << child;
    findNamed(child, name, found);
  }
}

// Nearest-rank percentile on a sorted copy, 0 for an empty list. With 200 samples, p = 0.99 gives
// 0.99 * 199 + 0.5 = 197.51, cut to index 197, the third largest; p = 1.0 lands on the last index,
// the worst.
double pct(QList<double> v, double p) {
  if (v.isEmpty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min<qsizetype>(v.size() - 1, qsizetype(p * (v.size() - 1) + 0.5))];
}

// Types `keys` letters into `input`, each time waiting for the frame that follows.
QList<double> typeInto(QQuickView& view, QQuickItem* input, int keys) {
  // Keys are sent to the window, which passes them to the focused item, so focus has to be in
  // place first. The pause lets frames caused by the focus change go by untimed.
  input->forceActiveFocus();
  spin(100);
  QList<double> times;
  QElapsedTimer clock;
  bool waiting = false;
  qint64 sent = 0;
  // The first swap after a key ends that key's sample; swaps while no key is waiting are ignored.
  // The lambda refers to this function's locals, hence the disconnect before returning.
  const auto c = QObject::connect(&view, &QQuickWindow::frameSwapped, [&] {
    if (!waiting) return;
    times << (clock.nsecsElapsed() - sent) / 1e6;
    waiting = false;
  });
  clock.start();
  for (int i = 0; i < keys; ++i) {
    const QChar ch = QChar(u'a' + i % 26);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A + i % 26, Qt::NoModifier, QString(ch));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + i % 26, Qt::NoModifier, QString(ch));
    // Stamped before sendEvent, which delivers the key synchronously, so the work done by the
    // key's handlers counts towards the time.
    sent = clock.nsecsElapsed();
    waiting = true;
    QCoreApplication::sendEvent(&view, &press);
    QCoreApplication::sendEvent(&view, &release);
    // Gives up on a key after two seconds without a frame. Such a key adds no sample, so the count
    // printed by report() can be lower than the number of keys typed.
    QElapsedTimer guard;
    guard.start();
    while (waiting && guard.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    spin(4);
  }
  QObject::disconnect(c);
  return times;
}

void report(const char* what, const QList<double>& t) {
  out << what << ": " << t.size() << " keys; median " << pct(t, 0.5) << " ms, p99 " << pct(t, 0.99)
      << " ms, worst " << pct(t, 1.0) << " ms\n";
  out.flush();
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  int keys = 200;
  // indexOf gives -1 when the option is absent. The second test requires a value after it;
  // otherwise the default of 200 stands.
  const int at = int(app.arguments().indexOf(QStringLiteral("--keys")));
  if (at > 0 && at + 1 < app.arguments().size()) keys = app.arguments().at(at + 1).toInt();

  test::TestPlatform tp;
  RootScope scope(tp.platform());
  PublishController& draft = publishProvider(scope);
  composingProvider(scope).start();
  draft.startCompose(false);
  draft.setContent(QStringLiteral("A record with a long checklist."));
  draft.setBlockType(15);
  Json items = Json::array();
  for (int i = 0; i < 30; ++i)
    items.push_back(
        {{"text", QStringLiteral("Checklist item %1").arg(i + 1).toStdString()}, {"done", i % 4 == 0}});
  draft.setBlockField(QStringLiteral("items"), items);

  // Declared before the view, so the directory and the QML file in it outlast the view that loads
  // from there.
  QTemporaryDir dir;
  const QString qml = dir.path() + QStringLiteral("/Bench.qml");
  QFile file(qml);
  file.open(QIODevice::WriteOnly);
  file.write(
      "import QtQuick\nimport Quarn\nRectangle { width: 508; height: 438; color: \"white\"\n"
      "  EditorBodyModel { id: body }\n"
      "  ComposingView { anchors.fill: parent; bodyModel: body } }\n");
  // Closing flushes the buffered text to disk before the view reads the file by its URL.
  file.close();

  QQuickView view;
  // The engine gets its scope and import path before setSource, because that call loads and
  // creates the items, and `import Quarn` has to resolve by then.
  scope.attach(view.engine());
  view.engine()->addImportPath(QStringLiteral("qrc:/"));
  view.resize(508, 438);
  view.setSource(QUrl::fromLocalFile(qml));
  if (!view.rootObject()) return 1;
  view.show();
  spin(500);

  QList<QQuickItem*> inputs;
  findNamed(view.rootObject(), "checkInput", inputs);
  // A different count would mean that index 14 is not the middle row the report names, so the
  // bench stops instead of printing a misleading figure.
  if (inputs.size() != 30) {
    out << "expected 30 checklist rows, found " << inputs.size() << "\n";
    return 1;
  }
  report("30-item checklist, typing in row 15", typeInto(view, inputs.at(14), keys));

  // The footprint editor with 50 sessions.
  draft.setBlockType(25);
  // The same view and draft are reused: the block type changes under the open view, and the form
  // gets half a second to rebuild before it is searched.
  Json sessions = Json::array();
  const QDateTime day(QDate(2026, 12, 16), QTime(8, 0));
  // A session starts every 300 s and lasts 240 s, which matches the four active minutes. The third
  // (i = 2) runs from 8:10 to 8:14 local time, written in UTC; the last ends at 12:09, so all stay
  // within one day.
  for (int i = 0; i < 50; ++i)
    sessions.push_back({{"start", day.addSecs(i * 300).toUTC().toString(Qt::ISODate).toStdString()},
                        {"end", day.addSecs(i * 300 + 240).toUTC().toString(Qt::ISODate).toStdString()},
                        {"project", (i % 3 ? "alpha" : "beta")},
                        {"title", QStringLiteral("Session %1").arg(i + 1).toStdString()},
                        {"activeMin", 4},
                        {"commits", Json::array({"a1b2c3 tidy"})}});
  draft.setBlockField(QStringLiteral("sessions"), sessions);
  spin(500);
  QList<QQuickItem*> titles;
  findNamed(view.rootObject(), "fpTitle", titles);
  if (titles.size() != 50) {
    out << "expected 50 session rows, found " << titles.size() << "\n";
    return 1;
  }
  report("footprint editor, 50 sessions, typing in session 3", typeInto(view, titles.at(2), keys));
  return 0;
}
