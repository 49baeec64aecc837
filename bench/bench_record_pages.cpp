// Pages through 100 records with stored pictures in the real feed view, in a 508 × 438 window,
// against an image cache filled by a first pass; every tenth record is taller than the window
// and is scrolled to its end. Reports frame times from the swaps (page turns and scrolls apart),
// where the late frames' time went (the GUI thread before the sync, the sync, the render, the
// swap), the time from a page arriving until its thumbnails show, and the resident memory; then
// opens one 4000 × 3000 picture in the viewer. Last, the floor: the same pager, window and walk
// with plain rectangles for pages, what the render loop and the machine give on their own.
// Run under Xvfb:
//   xvfb-run -a build/bench/bench_record_pages [--no-pictures] [--pages N] [--frames]
// --frames also prints every late frame of the walk with its phases.
#include "app/resource_image_provider.h"
#include "app/start_up.h"
#include "core/state/root_scope.h"
#include "fake_service.h"
#include "features/editor/domain/content_info.h"
#include "features/editor/presentation/record_list_model.h"
#include "media_fixtures.h"
#include "shared/widgets/paced_incubation.h"
#include "test_platform.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QMutex>
#include <QPointer>
#include <QPropertyAnimation>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <utility>

using namespace quarn;
using test::FakeRequest;
using test::FakeResponse;
using test::Json;

namespace {

QTextStream out(stdout);

long rssKb(const char* field = "VmRSS:") {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(field)) return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
  return -1;
}

// The bytes the heap holds for live allocations (all arenas and mmapped blocks): what RSS would
// be without the free memory the allocator keeps.
long heapKb() {
  const struct mallinfo2 m = mallinfo2();
  return long((m.uordblks + m.hblkhd) / 1024);
}

void spin(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

template <typename Pred>
bool spinUntil(Pred pred, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  while (!pred()) {
    if (t.elapsed() > timeoutMs) return false;
    spin(2);
  }
  return true;
}

// Walks the items as the window shows them: a view's delegates and a popup's content are not
// among the object children of the items that show them.
void findNamed(QQuickItem* root, const char* name, QList<QQuickItem*>& found) {
  for (QQuickItem* child : root->childItems()) {
    if (child->objectName() == QLatin1String(name)) found << child;
    findNamed(child, name, found);
  }
}

bool thumbsReady(QQuickItem* page) {
  QList<QQuickItem*> thumbs;
  findNamed(page, "thumbImage", thumbs);
  for (QQuickItem* t : thumbs)
    if (t->property("status").toInt() != 1) return false;  // Image.Ready
  return true;
}

double pct(QList<double> v, double p) {
  if (v.isEmpty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min<qsizetype>(v.size() - 1, qsizetype(p * (v.size() - 1) + 0.5))];
}

// The times of one frame, in ns on FrameLog's clock; -1 where a step was not seen.
struct FrameTimes {
  qint64 tick = -1;       // the GUI thread's last animation step before the frame was synchronized
  qint64 update = -1;     // the GUI thread took the window's update request
  qint64 animated = -1;   // the GUI thread polished and asked for the sync
  qint64 syncStart = -1;  // the render thread: beforeSynchronizing
  qint64 syncEnd = -1;
  qint64 renderStart = -1;
  qint64 renderEnd = -1;
  qint64 swapped = -1;
};

// Records the frames of a window: the GUI thread's steps in atomics, read by the render thread
// when it synchronizes (the GUI thread waits meanwhile), and each frame, once swapped, in a
// list under a mutex. The bench reads the list after a walk.
class FrameLog : public QObject {
 public:
  explicit FrameLog(QQuickWindow& window) {
    _clock.start();
    window.installEventFilter(this);
    // afterAnimating comes on the GUI thread, the others on the render thread.
    connect(
        &window, &QQuickWindow::afterAnimating, this, [this] { _animated = now(); }, Qt::DirectConnection);
    connect(
        &window, &QQuickWindow::beforeSynchronizing, this,
        [this] {
          _building = FrameTimes{_tick.load(), _update.load(), _animated.load(), now()};
        },
        Qt::DirectConnection);
    connect(
        &window, &QQuickWindow::afterSynchronizing, this, [this] { _building.syncEnd = now(); },
        Qt::DirectConnection);
    connect(
        &window, &QQuickWindow::beforeRendering, this, [this] { _building.renderStart = now(); },
        Qt::DirectConnection);
    connect(
        &window, &QQuickWindow::afterRendering, this, [this] { _building.renderEnd = now(); },
        Qt::DirectConnection);
    connect(
        &window, &QQuickWindow::frameSwapped, this,
        [this] {
          _building.swapped = now();
          {
            QMutexLocker lock(&_mutex);
            _frames << _building;
          }
          _lastSwap = _building.swapped;
        },
        Qt::DirectConnection);
  }

  qint64 now() const { return _clock.nsecsElapsed(); }
  qint64 lastSwap() const { return _lastSwap; }
  void ticked() { _tick = now(); }
  QList<FrameTimes> frames() const {
    QMutexLocker lock(&_mutex);
    return _frames;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::UpdateRequest) _update = now();
    return QObject::eventFilter(watched, event);
  }

 private:
  QElapsedTimer _clock;
  std::atomic<qint64> _tick{-1};
  std::atomic<qint64> _update{-1};
  std::atomic<qint64> _animated{-1};
  std::atomic<qint64> _lastSwap{-1};
  FrameTimes _building;  // the render thread's own
  mutable QMutex _mutex;
  QList<FrameTimes> _frames;
};

// An event the GUI thread handled, with what handled it: ns on the frame clock.
struct GuiWork {
  qint64 start = 0;
  qint64 end = 0;
  QByteArray what;  // the receiver's class and the event's type
};

// Times the events the GUI thread handles (those not sent from inside another) while `log` is
// set, keeping those of 0.5 ms or more: what the GUI thread did between two frames.
class TimedApplication : public QApplication {
 public:
  using QApplication::QApplication;
  const FrameLog* log = nullptr;
  QList<GuiWork> work;

  bool notify(QObject* receiver, QEvent* event) override {
    if (!log || _depth > 0 || QThread::currentThread() != thread())
      return QApplication::notify(receiver, event);
    // The receiver may be gone once the event is handled (a deferred delete).
    const char* const receiverClass = receiver->metaObject()->className();
    const int type = int(event->type());
    const qint64 start = log->now();
    ++_depth;
    const bool done = QApplication::notify(receiver, event);
    --_depth;
    const qint64 end = log->now();
    if (end - start >= 500'000)
      work << GuiWork{start, end, QByteArray(receiverClass) + ' ' + QByteArray::number(type)};
    return done;
  }

 private:
  int _depth = 0;
};

// An animation that does nothing but note each step the animation driver takes while it runs.
class TickProbe : public QAbstractAnimation {
 public:
  explicit TickProbe(FrameLog& log) : _log(log) {}
  int duration() const override { return -1; }

 protected:
  void updateCurrentTime(int) override { _log.ticked(); }

 private:
  FrameLog& _log;
};

// A move: when it started, when its last step was made, ns on the log's clock.
struct Move {
  qint64 start = 0;
  qint64 end = 0;
};

// The moves of a walk.
struct Moves {
  QList<Move> turns;
  QList<Move> scrolls;
};

// The frames of the moves: the intervals between consecutive swaps from a move's start to the
// first swap after its last step (a swap more than 200 ms after it belongs to no move), each
// move counted afresh; and the time from each move's start to its first swap.
struct MoveFrames {
  QList<double> frames;
  QList<double> firsts;
  QList<std::pair<FrameTimes, FrameTimes>> pairs;  // each frame with the one before it
};

MoveFrames framesOf(const QList<FrameTimes>& log, const QList<Move>& moves) {
  MoveFrames m;
  qsizetype at = 0;
  for (const Move& move : moves) {
    while (at < log.size() && log[at].swapped <= move.start) ++at;
    const FrameTimes* previous = nullptr;
    for (; at < log.size(); ++at) {
      const FrameTimes& f = log[at];
      if (f.swapped > move.end + 200'000'000) break;
      if (previous) {
        m.frames << (f.swapped - previous->swapped) / 1e6;
        m.pairs << std::pair{*previous, f};
      } else {
        m.firsts << (f.swapped - move.start) / 1e6;
      }
      previous = &f;
      if (f.swapped > move.end) {
        ++at;
        break;
      }
    }
  }
  return m;
}

// Where a frame's time went, in ms: from the previous swap to the animation step, from the step
// to the update request taken, the polish, the wait for the render thread, the sync, the render
// and the swap. A step not seen in the frame counts nothing.
constexpr std::array kPhases{"to the step", "step to update", "polish", "to the sync",
                             "sync",        "render",         "swap"};
std::array<double, kPhases.size()> phasesOf(const FrameTimes& previous, const FrameTimes& f) {
  const auto after = [](qint64 t, qint64 floor) { return t < floor ? floor : t; };
  const qint64 tick = after(f.tick, previous.swapped);
  const qint64 update = after(f.update, tick);
  const qint64 animated = after(f.animated, update);
  const qint64 syncStart = after(f.syncStart, animated);
  const qint64 syncEnd = after(f.syncEnd, syncStart);
  const qint64 renderEnd = after(f.renderEnd, syncEnd);
  const qint64 times[] = {previous.swapped, tick, update, animated, syncStart, syncEnd, renderEnd, f.swapped};
  std::array<double, kPhases.size()> ms{};
  for (size_t i = 0; i < kPhases.size(); ++i) ms[i] = std::max<qint64>(0, times[i + 1] - times[i]) / 1e6;
  return ms;
}

// The frames' figures on one line.
QString summary(const QList<double>& frames) {
  const auto over = [&](double limit) {
    return std::count_if(frames.begin(), frames.end(), [limit](double f) { return f > limit; });
  };
  return QStringLiteral(
             "%1 frames; median %2 ms, p95 %3 ms, p99 %4 ms, worst %5 ms; over 16.7 ms: %6, over 33 ms: %7")
      .arg(frames.size())
      .arg(pct(frames, 0.5), 0, 'f', 2)
      .arg(pct(frames, 0.95), 0, 'f', 2)
      .arg(pct(frames, 0.99), 0, 'f', 2)
      .arg(pct(frames, 1.0), 0, 'f', 2)
      .arg(over(16.7))
      .arg(over(33.0));
}

// The median of each phase over all frames and over the late ones (over 16.7 ms), and for how
// many late frames each phase was the one furthest over its median.
QString phaseReport(const MoveFrames& m, bool everyLateFrame) {
  std::array<QList<double>, kPhases.size()> all, late;
  QList<std::array<double, kPhases.size()>> lateFrames;
  for (qsizetype i = 0; i < m.frames.size(); ++i) {
    const auto ms = phasesOf(m.pairs[i].first, m.pairs[i].second);
    for (size_t p = 0; p < kPhases.size(); ++p) all[p] << ms[p];
    if (m.frames[i] <= 16.7) continue;
    for (size_t p = 0; p < kPhases.size(); ++p) late[p] << ms[p];
    lateFrames << ms;
  }
  std::array<int, kPhases.size()> cause{};
  QString text =
      QStringLiteral("  phases (median of all / of late frames, p99 of all; late frames most over in it):\n");
  QString each;
  for (const auto& ms : lateFrames) {
    size_t worst = 0;
    for (size_t p = 0; p < kPhases.size(); ++p)
      if (ms[p] - pct(all[p], 0.5) > ms[worst] - pct(all[worst], 0.5)) worst = p;
    ++cause[worst];
    if (!everyLateFrame) continue;
    double total = 0;
    for (double v : ms) total += v;
    each += QStringLiteral("    %1 ms:").arg(total, 0, 'f', 2);
    for (size_t p = 0; p < kPhases.size(); ++p) each += QStringLiteral(" %1").arg(ms[p], 0, 'f', 2);
    each += u'\n';
  }
  // A frame's interval is the interval between its animation step and the one before, plus
  // the change in the time from the step to the swap.
  QList<double> ticks, lateTicks, latencies, lateLatencies;
  for (qsizetype i = 0; i < m.frames.size(); ++i) {
    const auto& [previous, f] = m.pairs[i];
    if (previous.tick < 0 || f.tick <= previous.tick) continue;
    ticks << (f.tick - previous.tick) / 1e6;
    latencies << (f.swapped - f.tick) / 1e6;
    if (m.frames[i] <= 16.7) continue;
    lateTicks << ticks.last();
    lateLatencies << latencies.last();
  }
  text += QStringLiteral(
              "    step to step: median %1 / %2 ms, p99 %3 ms; step to swap: median %4 / %5 ms, p99 %6 ms\n")
              .arg(pct(ticks, 0.5), 0, 'f', 2)
              .arg(pct(lateTicks, 0.5), 0, 'f', 2)
              .arg(pct(ticks, 0.99), 0, 'f', 2)
              .arg(pct(latencies, 0.5), 0, 'f', 2)
              .arg(pct(lateLatencies, 0.5), 0, 'f', 2)
              .arg(pct(latencies, 0.99), 0, 'f', 2);
  for (size_t p = 0; p < kPhases.size(); ++p)
    text += QStringLiteral("    %1: %2 / %3 ms, p99 %4 ms; %5\n")
                .arg(QLatin1String(kPhases[p]))
                .arg(pct(all[p], 0.5), 0, 'f', 2)
                .arg(pct(late[p], 0.5), 0, 'f', 2)
                .arg(pct(all[p], 0.99), 0, 'f', 2)
                .arg(cause[p]);
  if (everyLateFrame) text += QStringLiteral("  late frames (total: phases in the order above):\n") + each;
  return text;
}

// What the GUI thread did (events of 0.5 ms or more) between the previous swap and the sync of
// the late frames: per kind of event, in how many late frames, the time in all and the longest.
QString guiReport(const MoveFrames& m, const QList<GuiWork>& work, bool everyLateFrame) {
  struct Kind {
    int frames = 0;
    double total = 0;
    double longest = 0;
  };
  QMap<QByteArray, Kind> kinds;
  QString each;
  int late = 0;
  int busy = 0;
  for (qsizetype i = 0; i < m.frames.size(); ++i) {
    if (m.frames[i] <= 16.7) continue;
    ++late;
    const qint64 from = m.pairs[i].first.swapped;
    const qint64 to = m.pairs[i].second.syncStart;
    QSet<QByteArray> seen;
    QString line;
    for (const GuiWork& w : work) {
      if (w.end <= from || w.start >= to) continue;
      const double ms = (std::min(w.end, to) - std::max(w.start, from)) / 1e6;
      line += QStringLiteral(" %1 at +%2: %3 ms;")
                  .arg(QString::fromLatin1(w.what))
                  .arg((w.start - from) / 1e6, 0, 'f', 1)
                  .arg(ms, 0, 'f', 1);
      Kind& k = kinds[w.what];
      if (!seen.contains(w.what)) ++k.frames;
      seen.insert(w.what);
      k.total += ms;
      k.longest = std::max(k.longest, ms);
    }
    if (!seen.isEmpty()) ++busy;
    if (everyLateFrame && m.frames[i] > 19)
      each += QStringLiteral("    %1 ms:%2\n").arg(m.frames[i], 0, 'f', 2).arg(line);
  }
  QList<std::pair<QByteArray, Kind>> sorted;
  for (auto it = kinds.cbegin(); it != kinds.cend(); ++it) sorted << std::pair{it.key(), it.value()};
  std::sort(sorted.begin(), sorted.end(),
            [](const auto& a, const auto& b) { return a.second.total > b.second.total; });
  QString text = QStringLiteral(
                     "  GUI thread before the sync of the %1 late frames (%2 with events of 0.5 ms or more;"
                     " receiver, event type: frames, total, longest):\n")
                     .arg(late)
                     .arg(busy);
  for (qsizetype i = 0; i < std::min<qsizetype>(12, sorted.size()); ++i)
    text += QStringLiteral("    %1: %2, %3 ms, %4 ms\n")
                .arg(QString::fromLatin1(sorted[i].first))
                .arg(sorted[i].second.frames)
                .arg(sorted[i].second.total, 0, 'f', 1)
                .arg(sorted[i].second.longest, 0, 'f', 1);
  if (everyLateFrame)
    text += QStringLiteral("  frames over 19 ms, the GUI thread's events before their sync:\n") + each;
  return text;
}

}  // namespace

int main(int argc, char* argv[]) {
  // As the client starts: the heap's settings come before any thread.
  prepareProcess();
  TimedApplication app(argc, argv);
  const bool pictures = !app.arguments().contains(QStringLiteral("--no-pictures"));
  const bool everyLateFrame = app.arguments().contains(QStringLiteral("--frames"));
  // --pages N walks only the first N records (for profiling runs).
  const qsizetype pagesAt = app.arguments().indexOf(QStringLiteral("--pages"));
  const int pages =
      pagesAt > 0 && pagesAt + 1 < app.arguments().size() ? app.arguments()[pagesAt + 1].toInt() : 100;

  test::TestPlatform tp;
  test::FakeService fake;
  if (!fake.start()) return 1;
  tp.env[QStringLiteral("QUARN_SERVICE_URL")] = fake.endpoint();
  tp.secureStore->values[QStringLiteral("user_id")] = QStringLiteral("1001");
  tp.secureStore->values[QStringLiteral("access_token")] = QStringLiteral("token-1");
  // The client's own clock: the fakes' manual clock never fires a timer, so whatever the
  // client does on a timer (a cache sweep, memory handed back when idle) would never run.
  Platform platform = tp.platform();
  platform.clock = std::make_shared<SystemClock>();
  RootScope scope(platform);

  // Twelve stored pictures: two 4000 × 3000, two EXIF-rotated, the rest phone-sized.
  QHash<QString, QByteArray> stored;
  if (pictures) {
    for (int i = 0; i < 12; ++i) {
      const QString key = QStringLiteral("desktop/bench/p%1.jpg").arg(i);
      stored[key] = i < 2   ? fixtures::jpeg(fixtures::photo(4000, 3000, 40 + i), 85)
                    : i < 4 ? fixtures::bandedJpegWithOrientation(1600, 1200, 6)
                            : fixtures::jpeg(fixtures::photo(1600, 1200, 40 + i), 85);
    }
  }
  const QString endpoint = fake.endpoint();
  fake.on(QStringLiteral("GET"), QStringLiteral("/api/v1/oss/read-url"), [endpoint](const FakeRequest& r) {
    return FakeResponse::ok(
        {{"url", (endpoint + u'/' + r.queryValue(QStringLiteral("key")) + QStringLiteral("?q-signature=s"))
                     .toStdString()}});
  });
  // Every picture of every record is a file of its own ("desktop/bench/r<record>_<k>/p<n>.jpg"),
  // as on a real feed, so none is drawn from an image cached for another record; its bytes
  // are those of one of the twelve.
  int downloads = 0;
  fake.onPrefix(QStringLiteral("GET"), QStringLiteral("/desktop/"),
                [&stored, &downloads](const FakeRequest& r) {
                  ++downloads;
                  const QString path = r.path.mid(1);
                  const QString key = path.section(u'/', 0, 1) + u'/' + path.section(u'/', -1);
                  return FakeResponse::raw(200, stored.value(key), "image/jpeg");
                });

  QList<ContentInfo> records;
  for (int i = 0; i < 100; ++i) {
    ContentInfo r;
    r.id = QStringLiteral("b%1").arg(i);
    r.userId = QStringLiteral("u%1").arg(i);
    r.teamId = QStringLiteral("t1");
    // Every tenth record is taller than the window: the walk scrolls it.
    r.content =
        QStringLiteral("Record %1: a few lines of text so that the page has something to scroll past. ")
            .arg(i)
            .repeated(i % 10 == 5 ? 12 : 3);
    r.createdTime = QDateTime::currentDateTimeUtc().addSecs(-i * 600);
    r.fileType = 2;
    if (pictures)
      for (int k = 0; k < 1 + i % 9; ++k) {
        FileInfo f;
        f.domain = endpoint;
        f.basePath = QStringLiteral("desktop/bench/r%1_%2/p%3.jpg").arg(i).arg(k).arg((i + k) % 12);
        f.fileName = QStringLiteral("p.jpg");
        r.files << f;
      }
    records << r;
  }
  RecordListModel list(platform.clock);
  list.sync(records);

  QTemporaryDir dir;
  // A QML file written into the temporary folder.
  const auto qmlFile = [&dir](const QString& name, const QByteArray& text) {
    QFile file(dir.path() + u'/' + name);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return QUrl::fromLocalFile(file.fileName());
  };

  QQuickView view;
  // As the client's root window: its incubation paced while a page slides.
  PacedIncubationController::install(*view.engine(), view);
  scope.attach(view.engine());
  view.engine()->addImportPath(QStringLiteral("qrc:/"));
  installImageProviders(*view.engine(), scope);
  view.resize(508, 438);
  view.setSource(qmlFile(QStringLiteral("Bench.qml"),
                         "import QtQuick\nimport Quarn\nSpaceFeedView { width: 508; height: 438 }\n"));
  if (!view.rootObject()) return 1;
  view.rootObject()->setProperty("feed", QVariant::fromValue(static_cast<QObject*>(&list)));
  view.rootObject()->setProperty("count", list.rowCount());
  view.show();
  auto* pager = view.rootObject()->property("pager").value<QQuickItem*>();

  // A frame is the interval between two consecutive swaps while the view moves (a page turn
  // or a scroll runs): a pause with nothing to draw is no frame. The swaps are logged on the
  // render thread; the moves on the GUI thread; the frames of each move are found afterwards.
  FrameLog log(view);
  TickProbe probe(log);
  // The window the moves are drawn in.
  FrameLog* logging = &log;
  TickProbe* ticking = &probe;
  Moves walkMoves;
  spin(500);
  const long rssStart = rssKb();
  const long heapStart = heapKb();

  // Runs one move and returns once it has been drawn to its end (or, when its last step drew
  // nothing, soon after it).
  auto move = [&](const std::function<void()>& start, QObject* sender, const char* finished,
                  QList<Move>* moves) {
    Move m;
    bool ended = false;
    // The finished signal is named by its signature: a zero timer relays it.
    QTimer relay;
    relay.setSingleShot(true);
    relay.setInterval(0);
    QObject::connect(&relay, &QTimer::timeout, &app, [&] {
      m.end = logging->now();
      ended = true;
    });
    QMetaObject::Connection c = QObject::connect(sender, finished, &relay, SLOT(start()));
    ticking->start();
    m.start = logging->now();
    start();
    spinUntil([&] { return ended && (logging->lastSwap() > m.end || logging->now() - m.end > 200'000'000); },
              5000);
    ticking->stop();
    QObject::disconnect(c);
    if (!ended) m.end = logging->now();
    if (moves) *moves << m;
  };

  QList<double> thumbTimes;
  // Walks `pages` pages of `pager`, turning to each and scrolling it to its end where it is
  // taller than the pager, waiting for the thumbnails of each page with `thumbnails`; with
  // `noted`, its moves are noted there and its thumbnails timed.
  auto walk = [&](QQuickItem* target, bool thumbnails, Moves* noted) {
    for (int i = 0; i < std::min(pages, target->property("count").toInt()); ++i) {
      QElapsedTimer arrived;
      arrived.start();
      if (target->property("currentIndex").toInt() != i)
        move([&] { QMetaObject::invokeMethod(target, "animateTo", Q_ARG(QVariant, i)); }, target,
             SIGNAL(moveFinished()), noted ? &noted->turns : nullptr);
      spin(20);
      // The pager may destroy the page while the loop spins: hold it weakly.
      QPointer<QQuickItem> page = target->property("currentItem").value<QQuickItem*>();
      if (!page) continue;
      if (thumbnails && spinUntil([&] { return page && thumbsReady(page); }, 20000) && noted)
        thumbTimes << arrived.nsecsElapsed() / 1e6 - 280;
      if (!page) continue;
      // Scroll the page to its end in 300 ms, as a flick would, or back to its top where it
      // shows its end (the pages keep their positions).
      const qreal end = std::max<qreal>(0, page->property("contentHeight").toReal() - page->height());
      if (end <= 0) continue;
      const qreal at = page->property("contentY").toReal();
      QPropertyAnimation scroll(page, "contentY");
      scroll.setStartValue(at);
      scroll.setEndValue(at > 0 ? 0.0 : end);
      scroll.setDuration(300);
      scroll.setEasingCurve(QEasingCurve::OutCubic);
      move([&] { scroll.start(); }, &scroll, SIGNAL(finished()), noted ? &noted->scrolls : nullptr);
    }
  };
  walk(pager, pictures, nullptr);  // fills the disk cache and the signed links
  QMetaObject::invokeMethod(pager, "jumpTo", Q_ARG(QVariant, 0));
  spin(300);
  // The measured walk starts here: types loaded, shaders compiled, pictures on disk.
  view.engine()->collectGarbage();
  spin(3000);
  const long rssWalkStart = rssKb();
  const int downloadsBefore = downloads;
  app.log = &log;
  walk(pager, pictures, &walkMoves);
  app.log = nullptr;
  const int walkDownloads = downloads - downloadsBefore;
  const QList<GuiWork> walkWork = std::exchange(app.work, {});
  const long rssAfter = rssKb();
  const QList<FrameTimes> walkFrames = log.frames();
  // Back to the first page as the body jumps there (a new feed), its pictures shown again.
  QMetaObject::invokeMethod(pager, "jumpTo", Q_ARG(QVariant, 0));
  spin(300);
  if (QPointer<QQuickItem> first = pager->property("currentItem").value<QQuickItem*>(); first && pictures)
    spinUntil([&] { return first && thumbsReady(first); }, 20000);
  spin(1000);
  const long rssBack = rssKb();
  // Once the engine has collected the pages' garbage and deferred deletions have run; then
  // with the heap's free memory handed back (what the allocator merely keeps).
  view.engine()->collectGarbage();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  spin(3000);
  const long rssSettled = rssKb();
  const long heapSettled = heapKb();
  malloc_trim(0);
  const long rssTrimmed = rssKb();

  const MoveFrames turned = framesOf(walkFrames, walkMoves.turns);
  const MoveFrames scrolled = framesOf(walkFrames, walkMoves.scrolls);
  MoveFrames moved = turned;
  moved.frames << scrolled.frames;
  moved.pairs << scrolled.pairs;
  out << (pictures ? "with pictures" : "without pictures") << ", page turns: " << summary(turned.frames)
      << "\n  scrolls of the tall pages: " << summary(scrolled.frames) << " (" << walkMoves.scrolls.size()
      << " scrolls)\n"
      << "  all moves: " << summary(moved.frames) << '\n'
      << phaseReport(moved, everyLateFrame) << guiReport(moved, walkWork, everyLateFrame)
      << "first frame of a turn: median " << pct(turned.firsts, 0.5) << " ms, p95 "
      << pct(turned.firsts, 0.95) << " ms, worst " << pct(turned.firsts, 1.0) << " ms over "
      << turned.firsts.size() << " turns\n";
  if (pictures)
    out << "thumbnails after the page arrived: median " << pct(thumbTimes, 0.5) << " ms, p95 "
        << pct(thumbTimes, 0.95) << " ms, worst " << pct(thumbTimes, 1.0) << " ms over " << thumbTimes.size()
        << " pages; pictures downloaded in the walk: " << walkDownloads << '\n';
  out << "RSS: start " << rssStart / 1024 << " MB, peak " << rssKb("VmHWM:") / 1024 << " MB, after the walk "
      << rssAfter / 1024 << " MB, back on page 0 " << rssBack / 1024 << " MB, settled " << rssSettled / 1024
      << " MB (" << (rssSettled - rssStart) / 1024 << " MB over the start, "
      << (rssSettled - rssWalkStart) / 1024 << " MB over the measured walk's start of " << rssWalkStart / 1024
      << " MB), free heap returned " << rssTrimmed / 1024 << " MB (" << (rssTrimmed - rssStart) / 1024
      << " MB over the start)\nlive heap: start " << heapStart / 1024 << " MB, settled " << heapSettled / 1024
      << " MB (" << (heapSettled - heapStart) / 1024 << " MB over the start)\n";

  if (pictures) {
    // One 4000 × 3000 picture in the viewer.
    QList<QQuickItem*> grids;
    if (auto* first = pager->property("currentItem").value<QQuickItem*>()) findNamed(first, "thumb0", grids);
    QQuickItem* grid = grids.isEmpty() ? nullptr : grids.first()->parentItem();
    const long before = rssKb();
    QElapsedTimer t;
    t.start();
    QVariant viewer;
    if (grid)
      QMetaObject::invokeMethod(
          grid, "openImageViewer", Q_RETURN_ARG(QVariant, viewer),
          Q_ARG(QVariant, QStringList{endpoint + QStringLiteral("/desktop/bench/p0.jpg")}),
          Q_ARG(QVariant, 0));
    bool shown = spinUntil(
        [&] {
          QList<QQuickItem*> images;
          findNamed(view.contentItem(), "viewerImage", images);
          return !images.isEmpty() && images.first()->property("status").toInt() == 1;
        },
        20000);
    out << "viewer, one 4000 x 3000 picture: "
        << (shown ? QString::number(t.elapsed()) + QStringLiteral(" ms") : QStringLiteral("not shown"))
        << ", RSS " << before / 1024 << " -> " << rssKb() / 1024 << " MB\n";
  }

  // The floor: the same pager in a window of the same size on the same render loop, walked the
  // same way over pages that are plain rectangles.
  view.hide();
  QQuickView floorView;
  PacedIncubationController::install(*floorView.engine(), floorView);
  floorView.engine()->addImportPath(QStringLiteral("qrc:/"));
  floorView.resize(508, 438);
  floorView.setSource(qmlFile(
      QStringLiteral("Floor.qml"),
      "import QtQuick\nimport Quarn\nRecordPager {\n  id: pager\n  width: 508; height: 438; model: 100\n"
      "  delegate: Rectangle { required property int index; width: pager.width; height: pager.height;"
      " color: index % 2 ? \"#FFFFFF\" : \"#F8F7F3\" }\n}\n"));
  if (auto* floorPager = qobject_cast<QQuickItem*>(floorView.rootObject())) {
    FrameLog floorLog(floorView);
    TickProbe floorProbe(floorLog);
    logging = &floorLog;
    ticking = &floorProbe;
    floorView.show();
    spin(500);
    walk(floorPager, false, nullptr);
    QMetaObject::invokeMethod(floorPager, "jumpTo", Q_ARG(QVariant, 0));
    spin(300);
    Moves floorMoves;
    app.log = &floorLog;
    walk(floorPager, false, &floorMoves);
    app.log = nullptr;
    const QList<GuiWork> floorWork = std::exchange(app.work, {});
    const MoveFrames floor = framesOf(floorLog.frames(), floorMoves.turns);
    out << "floor, plain rectangles, page turns: " << summary(floor.frames) << '\n'
        << phaseReport(floor, false) << guiReport(floor, floorWork, false);
    // No frame of the window reaches the log once it is gone.
    floorView.hide();
    logging = &log;
    ticking = &probe;
  }
  out.flush();
  return 0;
}
