// Pages through 100 records with stored pictures in the real feed view, in a 508 × 438 window,
// against an image cache filled by a first pass. Reports frame times from the swaps, the time
// from a page arriving until its thumbnails show, and the resident memory; then opens one
// 4000 × 3000 picture in the viewer. Run under Xvfb:
//   xvfb-run -a build/bench/bench_record_pages [--no-pictures]
#include "core/media/cache_image_provider.h"
#include "core/media/quarn_image_cache.h"
#include "core/state/root_scope.h"
#include "fake_service.h"
#include "features/editor/domain/content_info.h"
#include "features/editor/presentation/record_list_model.h"
#include "media_fixtures.h"
#include "test_platform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>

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

void findNamed(QObject* root, const char* name, QList<QQuickItem*>& found) {
  for (QObject* child : root->children()) {
    if (auto* item = qobject_cast<QQuickItem*>(child); item && item->objectName() == QLatin1String(name))
      found << item;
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
  QApplication app(argc, argv);
  const bool pictures = !app.arguments().contains(QStringLiteral("--no-pictures"));

  test::TestPlatform tp;
  test::FakeService fake;
  if (!fake.start()) return 1;
  tp.env[QStringLiteral("QUARN_SERVICE_URL")] = fake.endpoint();
  tp.secureStore->values[QStringLiteral("user_id")] = QStringLiteral("1001");
  tp.secureStore->values[QStringLiteral("access_token")] = QStringLiteral("token-1");
  RootScope scope(tp.platform());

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
  fake.onPrefix(QStringLiteral("GET"), QStringLiteral("/desktop/"), [&stored](const FakeRequest& r) {
    return FakeResponse::raw(200, stored.value(r.path.mid(1)), "image/jpeg");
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
        f.basePath = QStringLiteral("desktop/bench/p%1.jpg").arg((i + k) % 12);
        f.fileName = QStringLiteral("p.jpg");
        r.files << f;
      }
    records << r;
  }
  RecordListModel list(tp.clock);
  list.sync(records);

  QTemporaryDir dir;
  const QString qml = dir.path() + QStringLiteral("/Bench.qml");
  QFile file(qml);
  file.open(QIODevice::WriteOnly);
  file.write("import QtQuick\nimport Quarn\nSpaceFeedView { width: 508; height: 438 }\n");
  file.close();

  QQuickView view;
  scope.attach(view.engine());
  view.engine()->addImportPath(QStringLiteral("qrc:/"));
  view.engine()->addImageProvider(QLatin1String(CacheImageProvider::kName),
                                  new CacheImageProvider(quarnImageCacheProvider(scope)));
  view.resize(508, 438);
  view.setSource(QUrl::fromLocalFile(qml));
  if (!view.rootObject()) return 1;
  view.rootObject()->setProperty("feed", QVariant::fromValue(static_cast<QObject*>(&list)));
  view.rootObject()->setProperty("count", list.rowCount());
  view.show();
  auto* pager = view.rootObject()->property("pager").value<QQuickItem*>();

  QList<double> frames;
  QElapsedTimer frameClock;
  bool measuring = false;
  qint64 lastSwap = -1;
  QObject::connect(&view, &QQuickWindow::frameSwapped, [&] {
    const qint64 now = frameClock.nsecsElapsed();
    if (measuring && lastSwap >= 0) frames << (now - lastSwap) / 1e6;
    lastSwap = now;
  });
  frameClock.start();
  spin(500);
  const long rssStart = rssKb();

  QList<double> thumbTimes;
  auto walk = [&](bool measure) {
    for (int i = 0; i < list.rowCount(); ++i) {
      QMetaObject::invokeMethod(pager, "animateTo", Q_ARG(QVariant, i));
      QElapsedTimer arrived;
      arrived.start();
      spin(300);
      // The pager may destroy the page while the loop spins: hold it weakly.
      QPointer<QQuickItem> page = pager->property("currentItem").value<QQuickItem*>();
      if (!page) continue;
      if (pictures && spinUntil([&] { return page && thumbsReady(page); }, 20000) && measure)
        thumbTimes << arrived.nsecsElapsed() / 1e6 - 280;
      // Scroll the page to its end in a few steps.
      const qreal end = std::max<qreal>(0, page->property("contentHeight").toReal() - page->height());
      for (int s = 1; s <= 8 && page; ++s) {
        page->setProperty("contentY", end * s / 8);
        spin(16);
      }
    }
  };
  walk(false);  // fills the disk cache and the signed links
  pager->setProperty("currentIndex", 0);
  spin(300);
  measuring = true;
  walk(true);
  measuring = false;
  const long rssAfter = rssKb();
  pager->setProperty("currentIndex", 0);
  spin(1000);
  const long rssBack = rssKb();

  out << (pictures ? "with pictures" : "without pictures") << ": " << frames.size() << " frames; median "
      << pct(frames, 0.5) << " ms, p95 " << pct(frames, 0.95) << " ms, p99 " << pct(frames, 0.99)
      << " ms, worst " << pct(frames, 1.0) << " ms; over 16.7 ms: "
      << std::count_if(frames.begin(), frames.end(), [](double f) { return f > 16.7; })
      << ", over 33 ms: " << std::count_if(frames.begin(), frames.end(), [](double f) { return f > 33.0; })
      << "\n";
  if (pictures)
    out << "thumbnails after the page arrived: median " << pct(thumbTimes, 0.5) << " ms, p95 "
        << pct(thumbTimes, 0.95) << " ms, worst " << pct(thumbTimes, 1.0) << " ms over " << thumbTimes.size()
        << " pages\n";
  out << "RSS: start " << rssStart / 1024 << " MB, peak " << rssKb("VmHWM:") / 1024 << " MB, after the walk "
      << rssAfter / 1024 << " MB, back on page 0 " << rssBack / 1024 << " MB\n";

  if (pictures) {
    // One 4000 × 3000 picture in the viewer.
    QList<QQuickItem*> grids;
    findNamed(view.rootObject(), "thumb0", grids);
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
