// Pages through 100 records with stored pictures in the real feed view, in a 508 × 438 window,
// against an image cache filled by a first pass. Reports frame times from the swaps, the time
// from a page arriving until its thumbnails show, and the resident memory; then opens one
// 4000 × 3000 picture in the viewer. Run under Xvfb:
//   xvfb-run -a build/bench/bench_record_pages [--no-pictures] [--pages N]
#include "app/resource_image_provider.h"
#include "app/start_up.h"
#include "core/state/root_scope.h"
#include "fake_service.h"
#include "features/editor/domain/content_info.h"
#include "features/editor/presentation/record_list_model.h"
#include "media_fixtures.h"
#include "shared/widgets/paced_incubation.h"
#include "test_platform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QPropertyAnimation>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <functional>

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

}  // namespace

int main(int argc, char* argv[]) {
  // As the client starts: the heap's settings come before any thread.
  prepareProcess();
  QApplication app(argc, argv);
  const bool pictures = !app.arguments().contains(QStringLiteral("--no-pictures"));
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
  fake.onPrefix(QStringLiteral("GET"), QStringLiteral("/desktop/"), [&stored](const FakeRequest& r) {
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
    r.content =
        QStringLiteral("Record %1: a few lines of text so that the page has something to scroll past. ")
            .arg(i)
            .repeated(3);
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
  const QString qml = dir.path() + QStringLiteral("/Bench.qml");
  QFile file(qml);
  file.open(QIODevice::WriteOnly);
  file.write("import QtQuick\nimport Quarn\nSpaceFeedView { width: 508; height: 438 }\n");
  file.close();

  QQuickView view;
  // As the client's root window: its incubation paced while a page slides.
  PacedIncubationController::install(*view.engine(), view);
  scope.attach(view.engine());
  view.engine()->addImportPath(QStringLiteral("qrc:/"));
  installImageProviders(*view.engine(), scope);
  view.resize(508, 438);
  view.setSource(QUrl::fromLocalFile(qml));
  if (!view.rootObject()) return 1;
  view.rootObject()->setProperty("feed", QVariant::fromValue(static_cast<QObject*>(&list)));
  view.rootObject()->setProperty("count", list.rowCount());
  view.show();
  auto* pager = view.rootObject()->property("pager").value<QQuickItem*>();

  // A frame is the interval between two consecutive swaps while the view moves (a page turn
  // or a scroll runs): a pause with nothing to draw is no frame. Each move starts counting
  // afresh and ends with the first swap after its last step.
  QList<double> frames;
  QList<double> firstFrames;  // from the start of a move to its first swap
  qint64 moveStart = 0;
  QElapsedTimer frameClock;
  bool measuring = false;
  bool moving = false;
  bool endAfterSwap = false;
  qint64 lastSwap = -1;
  QObject::connect(&view, &QQuickWindow::frameSwapped, [&] {
    const qint64 now = frameClock.nsecsElapsed();
    if (measuring && moving && lastSwap >= 0) frames << (now - lastSwap) / 1e6;
    if (measuring && moving && lastSwap < 0) firstFrames << (now - moveStart) / 1e6;
    lastSwap = now;
    if (endAfterSwap) moving = endAfterSwap = false;
  });
  frameClock.start();
  spin(500);
  const long rssStart = rssKb();
  const long heapStart = heapKb();

  // Runs one move and returns once it has been drawn to its end (or, when its last step drew
  // nothing, soon after it).
  auto move = [&](const std::function<void()>& start, QObject* sender, const char* finished) {
    QElapsedTimer sinceEnd;
    // The finished signal is named by its signature: a zero timer relays it.
    QTimer relay;
    relay.setSingleShot(true);
    relay.setInterval(0);
    QObject::connect(&relay, &QTimer::timeout, &app, [&] {
      endAfterSwap = true;
      sinceEnd.start();
    });
    QMetaObject::Connection c = QObject::connect(sender, finished, &relay, SLOT(start()));
    lastSwap = -1;
    moving = true;
    endAfterSwap = false;
    moveStart = frameClock.nsecsElapsed();
    start();
    spinUntil([&] { return !moving || (sinceEnd.isValid() && sinceEnd.elapsed() > 200); }, 5000);
    moving = endAfterSwap = false;
    QObject::disconnect(c);
  };

  QList<double> thumbTimes;
  auto walk = [&](bool measure) {
    for (int i = 0; i < std::min(pages, list.rowCount()); ++i) {
      QElapsedTimer arrived;
      arrived.start();
      if (pager->property("currentIndex").toInt() != i)
        move([&] { QMetaObject::invokeMethod(pager, "animateTo", Q_ARG(QVariant, i)); }, pager,
             SIGNAL(moveFinished()));
      spin(20);
      // The pager may destroy the page while the loop spins: hold it weakly.
      QPointer<QQuickItem> page = pager->property("currentItem").value<QQuickItem*>();
      if (!page) continue;
      if (pictures && spinUntil([&] { return page && thumbsReady(page); }, 20000) && measure)
        thumbTimes << arrived.nsecsElapsed() / 1e6 - 280;
      if (!page) continue;
      // Scroll the page to its end in 300 ms, as a flick would.
      const qreal end = std::max<qreal>(0, page->property("contentHeight").toReal() - page->height());
      if (end <= 0) continue;
      QPropertyAnimation scroll(page, "contentY");
      scroll.setStartValue(page->property("contentY"));
      scroll.setEndValue(end);
      scroll.setDuration(300);
      scroll.setEasingCurve(QEasingCurve::OutCubic);
      move([&] { scroll.start(); }, &scroll, SIGNAL(finished()));
    }
  };
  walk(false);  // fills the disk cache and the signed links
  QMetaObject::invokeMethod(pager, "jumpTo", Q_ARG(QVariant, 0));
  spin(300);
  // The measured walk starts here: types loaded, shaders compiled, pictures on disk.
  view.engine()->collectGarbage();
  spin(3000);
  const long rssWalkStart = rssKb();
  measuring = true;
  walk(true);
  measuring = false;
  const long rssAfter = rssKb();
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

  out << (pictures ? "with pictures" : "without pictures") << ": " << frames.size() << " frames; median "
      << pct(frames, 0.5) << " ms, p95 " << pct(frames, 0.95) << " ms, p99 " << pct(frames, 0.99)
      << " ms, worst " << pct(frames, 1.0) << " ms; over 16.7 ms: "
      << std::count_if(frames.begin(), frames.end(), [](double f) { return f > 16.7; })
      << ", over 33 ms: " << std::count_if(frames.begin(), frames.end(), [](double f) { return f > 33.0; })
      << "\nfirst frame of a move: median " << pct(firstFrames, 0.5) << " ms, p95 " << pct(firstFrames, 0.95)
      << " ms, worst " << pct(firstFrames, 1.0) << " ms over " << firstFrames.size() << " moves\n";
  if (pictures)
    out << "thumbnails after the page arrived: median " << pct(thumbTimes, 0.5) << " ms, p95 "
        << pct(thumbTimes, 0.95) << " ms, worst " << pct(thumbTimes, 1.0) << " ms over " << thumbTimes.size()
        << " pages\n";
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
  out.flush();
  return 0;
}
