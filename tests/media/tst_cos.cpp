// Signed read links, the disk image cache and CacheImage against the fake service.
#include "app/resource_image_provider.h"
#include "core/http/http_client.h"
#include "core/media/cache_image_provider.h"
#include "core/media/cos_read_url.h"
#include "core/media/quarn_image_cache.h"
#include "core/platform/heap_release.h"
#include "core/state/root_scope.h"
#include "fake_service.h"
#include "media_await.h"
#include "media_fixtures.h"
#include "test_platform.h"

#include <QDir>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QThreadPool>
#include <QtTest>

#include <atomic>

using namespace quarn;

// JSON text written with single quotes (easier to read in tables).
inline QByteArray q(const char* text) {
  return QByteArray(text).replace('\'', '"');
}
using namespace std::chrono_literals;
using test::FakeRequest;
using test::FakeResponse;

namespace {

// A storage on the fake service: "/oss/read-url" signs with a counter, "/<key>" serves the
// picture only with a signature.
struct SignedStorage {
  explicit SignedStorage(test::FakeService& fake) : fake(fake) {
    fake.on(QStringLiteral("GET"), QStringLiteral("/api/v1/oss/read-url"), [this](const FakeRequest& r) {
      ++signings;
      QString url = this->fake.endpoint() + u'/' + r.queryValue(QStringLiteral("key")) + QStringLiteral("?");
      const QString process = r.queryValue(QStringLiteral("process"));
      if (!process.isEmpty()) url += process + u'&';
      url += QStringLiteral("q-sign-time=1&q-signature=s%1").arg(signings);
      return FakeResponse::ok({{"url", url.toStdString()}});
    });
    fake.onPrefix(QStringLiteral("GET"), QStringLiteral("/desktop/"), [this](const FakeRequest& r) {
      if (r.queryValue(QStringLiteral("q-signature")).isEmpty())
        return FakeResponse::raw(403, "denied", "text/plain");
      ++downloads;
      return FakeResponse::trickled(FakeResponse::raw(200, picture, "image/png"), trickleEvery);
    });
  }
  test::FakeService& fake;
  QByteArray picture = fixtures::png(fixtures::photo(400, 300));
  int signings = 0;
  int downloads = 0;
  std::chrono::milliseconds trickleEvery{0};  // 0: the picture is sent whole
};

struct Env {
  Env() {
    started = fake.start();
    tp.env[QStringLiteral("QUARN_SERVICE_URL")] = fake.endpoint();
    tp.env[QStringLiteral("QUARN_OSS_HOST_SUFFIX")] = QStringLiteral("127.0.0.1");
    scope = std::make_unique<RootScope>(tp.platform());
  }
  CosReadUrl& signer(bool withClient = true) {
    CosReadUrl& reader = cosReadUrlProvider(*scope);
    if (withClient) reader.setClient(&authHttpProvider(*scope));
    return reader;
  }
  QString address(const QString& key, const QString& query = {}) const {
    return fake.endpoint() + u'/' + key + (query.isEmpty() ? QString() : u'?' + query);
  }
  test::FakeService fake;
  bool started = false;
  test::TestPlatform tp;
  std::unique_ptr<RootScope> scope;
};

}  // namespace

class TestCos : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void cacheKey_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("instruction");
    QTest::newRow("no query") << "https://b.cos.example.com/desktop/1.jpg"
                              << "https://b.cos.example.com/desktop/1.jpg"
                              << "";
    QTest::newRow("trailing ?") << "https://b.cos.example.com/a.jpg?"
                                << "https://b.cos.example.com/a.jpg"
                                << "";
    QTest::newRow("signature only")
        << "https://b.cos.example.com/a.jpg?q-sign-algorithm=sha1&Q-AK=x&x-cos-security-token=t"
        << "https://b.cos.example.com/a.jpg"
        << "";
    QTest::newRow("thumbnail instruction first")
        << "https://b.cos.example.com/a.jpg?imageMogr2/thumbnail/200x&q-sign-time=1"
        << "https://b.cos.example.com/a.jpg?imageMogr2/thumbnail/200x"
        << "imageMogr2/thumbnail/200x";
    QTest::newRow("instruction after the signature")
        << "https://b.cos.example.com/a.jpg?q-sign-time=1&imageView2%2F1"
        << "https://b.cos.example.com/a.jpg?imageView2/1"
        << "imageView2/1";
  }
  void cacheKey() {
    QFETCH(QString, address);
    QFETCH(QString, key);
    QFETCH(QString, instruction);
    QCOMPARE(CosReadUrl::cacheKeyOf(address), key);
    QCOMPARE(CosReadUrl::processingInstruction(address), instruction);
  }

  void sameFileTwiceSignsOnce() {
    Env env;
    QVERIFY(env.started);
    SignedStorage storage(env.fake);
    CosReadUrl& reader = env.signer();
    const QString plain = env.address(QStringLiteral("desktop/a%20b.jpg"));
    QCOMPARE(reader.peek(plain), std::nullopt);

    auto first = reader.resolve(plain);
    auto second = reader.resolve(plain + QStringLiteral("?q-sign-time=9"));  // same key
    const QString a = QCoro::waitFor(std::move(first));
    const QString b = QCoro::waitFor(std::move(second));
    QCOMPARE(a, b);
    QVERIFY(a.contains(QLatin1String("q-signature=s1")));
    QCOMPARE(storage.signings, 1);
    QCOMPARE(env.fake.requestsTo(QStringLiteral("/api/v1/oss/read-url"))[0].queryValue(QStringLiteral("key")),
             QStringLiteral("desktop/a b.jpg"));
    QCOMPARE(reader.peek(plain), std::optional<QString>(a));
    QCOMPARE(reader.inFlight(), 0);

    // Reused for ten hours, then signed again on the next use.
    env.tp.clock->advance(std::chrono::seconds(CosReadUrl::kReuseSeconds - 1));
    QCOMPARE(QCoro::waitFor(reader.resolve(plain)), a);
    env.tp.clock->advance(1s);
    QCOMPARE(reader.peek(plain), std::nullopt);
    QVERIFY(QCoro::waitFor(reader.resolve(plain)).contains(QLatin1String("q-signature=s2")));
    QCOMPARE(storage.signings, 2);
  }

  void processingInstructionIsSignedApart() {
    Env env;
    QVERIFY(env.started);
    SignedStorage storage(env.fake);
    CosReadUrl& reader = env.signer();
    const QString plain = env.address(QStringLiteral("desktop/p.jpg"));
    const QString thumb =
        env.address(QStringLiteral("desktop/p.jpg"), QStringLiteral("imageMogr2/thumbnail/200x"));
    QCoro::waitFor(reader.resolve(plain));
    QCoro::waitFor(reader.resolve(thumb));
    const auto asks = env.fake.requestsTo(QStringLiteral("/api/v1/oss/read-url"));
    QCOMPARE(asks.size(), 2);
    QVERIFY(!asks[0].query.hasQueryItem(QStringLiteral("process")));
    QCOMPARE(asks[1].queryValue(QStringLiteral("process")), QStringLiteral("imageMogr2/thumbnail/200x"));
    QVERIFY(reader.peek(plain) != reader.peek(thumb));
  }

  void unsignedAnswers_data() {
    QTest::addColumn<QString>("address");  // "@" stands for the fake endpoint
    QTest::addColumn<bool>("withClient");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("requests");
    QTest::newRow("foreign host") << "https://images.example.org/a.jpg" << true << 200 << QByteArray() << 0;
    QTest::newRow("before the root's first build") << "@/desktop/a.jpg" << false << 200 << QByteArray() << 0;
    QTest::newRow("empty url answer") << "@/desktop/a.jpg" << true << 200 << (q("{'url':''}")) << 1;
    QTest::newRow("server error") << "@/desktop/a.jpg" << true << 500 << (q("{'code':500}")) << 1;
    QTest::newRow("empty address") << "" << true << 200 << QByteArray() << 0;
  }
  void unsignedAnswers() {
    QFETCH(QString, address);
    QFETCH(bool, withClient);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, requests);
    Env env;
    QVERIFY(env.started);
    env.fake.on(QStringLiteral("GET"), QStringLiteral("/api/v1/oss/read-url"),
                [&](const FakeRequest&) { return FakeResponse::raw(status, body, "application/json"); });
    address.replace(QLatin1String("@"), env.fake.endpoint());
    CosReadUrl& reader = env.signer(withClient);
    QCOMPARE(QCoro::waitFor(reader.resolve(address)), address);
    QCOMPARE(env.fake.countOf(QStringLiteral("GET"), QStringLiteral("/api/v1/oss/read-url")), requests);
    // Nothing is cached for a storage address that was not signed.
    if (reader.isCosUrl(address))
      QCOMPARE(reader.peek(address), std::nullopt);
    else
      QCOMPARE(reader.peek(address), address.isEmpty() ? std::nullopt : std::optional<QString>(address));
  }

  // Two signed addresses of one file share one disk entry, which outlives the process's cache
  // object, and one download serves two views at once.
  void diskCacheKeysOnThePlainAddress() {
    Env env;
    QVERIFY(env.started);
    SignedStorage storage(env.fake);
    const QString dir = env.tp.folders->appSupport() + QStringLiteral("/quarn_images");
    const QString key = CosReadUrl::cacheKeyOf(env.address(QStringLiteral("desktop/c.png")));
    {
      QuarnImageCache cache(dir, env.tp.clock);
      auto a =
          cache.fetch(env.address(QStringLiteral("desktop/c.png"), QStringLiteral("q-signature=one")), key);
      auto b =
          cache.fetch(env.address(QStringLiteral("desktop/c.png"), QStringLiteral("q-signature=two")), key);
      QCOMPARE(QCoro::waitFor(std::move(a)), storage.picture);
      QCOMPARE(QCoro::waitFor(std::move(b)), storage.picture);
      QCOMPARE(storage.downloads, 1);
    }
    QuarnImageCache again(dir, env.tp.clock);
    QCOMPARE(QCoro::waitFor(again.fetch(
                 env.address(QStringLiteral("desktop/c.png"), QStringLiteral("q-signature=3")), key)),
             storage.picture);
    QCOMPARE(storage.downloads, 1);

    // A refused download is an error and stores nothing.
    bool failed = false;
    try {
      fixtures::awaitTask(again.fetch(env.address(QStringLiteral("desktop/d.png")), QStringLiteral("d")));
    } catch (const std::exception&) {
      failed = true;
    }
    QVERIFY(failed);
    QVERIFY(!again.get(QStringLiteral("d")));
  }

  // A picture bigger than the cap, or one that trickles in a byte every 50 ms (which restarts
  // the transfer time-out every time), fails and stores nothing; served whole within the cap, it
  // arrives.
  void picturesThatWouldNotEndFail_data() {
    QTest::addColumn<bool>("trickle");
    QTest::addColumn<QString>("error");
    QTest::newRow("past the cap") << false << "picture larger than";
    QTest::newRow("trickling past the deadline") << true << "picture not complete after 1500 ms";
  }
  void picturesThatWouldNotEndFail() {
    QFETCH(bool, trickle);
    QFETCH(QString, error);
    Env env;
    QVERIFY(env.started);
    SignedStorage storage(env.fake);
    QuarnImageCache cache(env.tp.folders->appSupport() + QStringLiteral("/quarn_images"), env.tp.clock);
    if (trickle) {
      storage.trickleEvery = 50ms;
      cache.setDownloadDeadline(1500ms);
    } else {
      cache.setMaxPictureBytes(storage.picture.size() - 1);
    }
    const QString address = env.address(QStringLiteral("desktop/big.png"), QStringLiteral("q-signature=1"));
    QString got;
    try {
      fixtures::awaitTask(cache.fetch(address, QStringLiteral("big")));
    } catch (const std::exception& e) {
      got = QString::fromUtf8(e.what());
    }
    QVERIFY2(got.startsWith(error), qPrintable(got));
    QVERIFY(!cache.get(QStringLiteral("big")));
    storage.trickleEvery = 0ms;
    cache.setMaxPictureBytes(storage.picture.size());
    QCOMPARE(QCoro::waitFor(cache.fetch(address, QStringLiteral("big"))), storage.picture);
  }

  void diskCacheForgetsUnusedAndExcessEntries() {
    test::TestPlatform tp;
    QuarnImageCache cache(tp.folders->appSupport() + QStringLiteral("/quarn_images"), tp.clock);
    QVERIFY(cache.put(QStringLiteral("old"), "bytes"));
    tp.clock->advance(std::chrono::seconds(QuarnImageCache::kStaleSeconds - 10));
    QVERIFY(cache.get(QStringLiteral("old")));  // a use renews it
    tp.clock->advance(std::chrono::seconds(QuarnImageCache::kStaleSeconds - 10));
    QVERIFY(cache.get(QStringLiteral("old")));
    tp.clock->advance(std::chrono::seconds(QuarnImageCache::kStaleSeconds + 1));
    QCOMPARE(cache.get(QStringLiteral("old")), std::nullopt);

    for (int i = 0; i <= QuarnImageCache::kMaxEntries; ++i) {
      QVERIFY(cache.put(QStringLiteral("k%1").arg(i), "x"));
      if (i == 0) tp.clock->advance(1s);  // k0 is the least recently used
    }
    // Full: the oldest made room before the newest was written.
    QCOMPARE(cache.entryCount(), QuarnImageCache::kMaxEntries);
    QVERIFY(!cache.get(QStringLiteral("k0")));
    QVERIFY(cache.get(QStringLiteral("k1")));
    // The limit holds after every write, not only at a sweep.
    for (int i = 0; i < 60; ++i) {
      tp.clock->advance(1s);
      QVERIFY(cache.put(QStringLiteral("more%1").arg(i), "x"));
      QCOMPARE(cache.entryCount(), QuarnImageCache::kMaxEntries);
    }
    QVERIFY(cache.put(QStringLiteral("more0"), "again"));  // a rewrite takes no room
    QCOMPARE(cache.entryCount(), QuarnImageCache::kMaxEntries);
    QVERIFY(cache.get(QStringLiteral("more59")));
  }

  // A picture for rounded corners is cut to its box; one without is handed back whole, so
  // that a view fitting it (the image viewer) shows all of it.
  void providerShapesOnlyForCorners_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("radius");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("landscape, no radius") << QSize(584, 390) << 0 << QSize(584, 390);
    QTest::newRow("portrait, no radius") << QSize(460, 818) << 0 << QSize(460, 818);
    QTest::newRow("landscape, rounded") << QSize(584, 390) << 12 << QSize(460, 390);
    QTest::newRow("smaller than the box, rounded") << QSize(200, 100) << 12 << QSize(200, 100);
  }
  void providerShapesOnlyForCorners() {
    QFETCH(QSize, picture);
    QFETCH(int, radius);
    QFETCH(QSize, expected);
    QImage image(picture, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QImage shaped = CacheImageProvider::shapeToBox(image, QSize(460, 390), radius);
    QCOMPARE(shaped.size(), expected);
    // Rounded corners are transparent; the middle keeps the picture.
    QCOMPARE(shaped.pixelColor(shaped.width() / 2, shaped.height() / 2), QColor(Qt::red));
    if (radius > 0) QCOMPARE(shaped.pixelColor(0, 0).alpha(), 0);
  }

  // A picture nobody waits for any more is not decoded: a cancelled request for bytes that are
  // no picture leaves them in the cache (a decode would find them broken and drop them), an
  // awaited one reports the error and drops them.
  void providerSkipsTheDecodeOfADroppedPicture_data() {
    QTest::addColumn<bool>("cancel");
    QTest::newRow("awaited") << false;
    QTest::newRow("cancelled") << true;
  }
  void providerSkipsTheDecodeOfADroppedPicture() {
    QFETCH(bool, cancel);
    test::TestPlatform tp;
    QuarnImageCache cache(tp.folders->appSupport() + QStringLiteral("/quarn_images"), tp.clock);
    const QString key = QStringLiteral("http://h/desktop/broken.jpg");
    QVERIFY(cache.put(key, QByteArray(4096, 'x')));
    CacheImageProvider provider(cache);
    const QString id =
        CacheImageProvider::sourceFor(key, key).toString().mid(QStringLiteral("image://quarncache/").size());
    std::unique_ptr<QQuickImageResponse> response(provider.requestImageResponse(id, QSize(84, 84)));
    QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
    if (cancel) response->cancel();
    QVERIFY(finished.wait(5000));
    QCOMPARE(cache.get(key).has_value(), cancel);
    if (!cancel) QCOMPARE(response->errorString(), QStringLiteral("cannot decode the picture"));
  }

  // The heap's free memory goes back once picture work has been idle for the idle time: once
  // per idle spell, never while work runs, and not for an unmatched end.
  void heapReleaseAfterIdleWork_data() {
    QTest::addColumn<QString>("steps");  // b: begin, e: end, w: the idle time passes, h: half of it
    QTest::addColumn<int>("releases");
    QTest::newRow("one piece of work") << "bew" << 1;
    QTest::newRow("not yet idle long enough") << "beh" << 0;
    QTest::newRow("work still running") << "bbew" << 0;
    QTest::newRow("new work inside the idle time") << "behbehw" << 1;
    QTest::newRow("two idle spells") << "bewbew" << 2;
    QTest::newRow("idle twice over, released once") << "beww" << 1;
    QTest::newRow("an end without a begin") << "ew" << 0;
  }
  void heapReleaseAfterIdleWork() {
    QFETCH(QString, steps);
    QFETCH(int, releases);
    test::TestPlatform tp;
    std::atomic<int> released{0};
    HeapRelease heap(tp.clock, [&released] { ++released; });
    for (const QChar step : steps) {
      if (step == u'b') heap.begin();
      if (step == u'e') heap.end();
      if (step == u'w') tp.clock->advance(HeapRelease::kIdle);
      if (step == u'h') tp.clock->advance(HeapRelease::kIdle / 2);
    }
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCOMPARE(released.load(), releases);
  }

  // A picture read and decoded through the provider counts as work for the heap release: it
  // runs while the picture loads and ends with a release set for the idle time after it.
  void providerPictureWorkEndsInAHeapRelease() {
    test::TestPlatform tp;
    QuarnImageCache cache(tp.folders->appSupport() + QStringLiteral("/quarn_images"), tp.clock);
    const QString key = QStringLiteral("http://h/desktop/p.png");
    QVERIFY(cache.put(key, fixtures::png(fixtures::photo(200, 150))));
    CacheImageProvider provider(cache);
    const QString id =
        CacheImageProvider::sourceFor(key, key).toString().mid(QStringLiteral("image://quarncache/").size());
    const int timersBefore = tp.clock->activeTimers();
    std::unique_ptr<QQuickImageResponse> response(provider.requestImageResponse(id, QSize(84, 84)));
    int busyWhenDelivered = -1;
    connect(response.get(), &QQuickImageResponse::finished, this,
            [&] { busyWhenDelivered = cache.heapRelease().busy(); });
    QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
    QVERIFY(finished.wait(5000));
    QCOMPARE(busyWhenDelivered, 1);
    QCOMPARE(response->errorString(), QString());
    QCOMPARE(cache.heapRelease().busy(), 0);
    QCOMPARE(tp.clock->activeTimers(), timersBefore + 1);
    tp.clock->advance(HeapRelease::kIdle);
    QCOMPARE(tp.clock->activeTimers(), timersBefore);
  }

  void providerIdRoundTrip() {
    const QString address = QStringLiteral("http://h:1/desktop/a b/c.jpg?q-signature=x/y&z=%2F");
    const QString key = QStringLiteral("http://h:1/desktop/a b/c.jpg");
    const QUrl source = CacheImageProvider::sourceFor(address, key);
    QString k;
    QString a;
    int radius = -1;
    QVERIFY(CacheImageProvider::parseId(source.toString().mid(QStringLiteral("image://quarncache/").size()),
                                        &k, &a, &radius));
    QCOMPARE(k, key);
    QCOMPARE(a, address);
    QCOMPARE(radius, 0);
    const QUrl rounded = CacheImageProvider::sourceFor(address, key, 12);
    QVERIFY(CacheImageProvider::parseId(rounded.toString().mid(QStringLiteral("image://quarncache/").size()),
                                        &k, &a, &radius));
    QCOMPARE(radius, 12);
    QCOMPARE(a, address);
  }

  // CacheImage in a real scene: the placeholder while nothing is known, then the picture from
  // the signed address decoded at the size shown; a file the storage refuses shows the error.
  void cacheImageShowsTheSignedPicture() {
    Env env;
    QVERIFY(env.started);
    SignedStorage storage(env.fake);
    env.signer();
    QQuickView view;
    env.scope->attach(view.engine());
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    installImageProviders(*view.engine(), *env.scope);
    view.setColor(Qt::white);
    const QByteArray qml = QStringLiteral(
                               "import QtQuick\n"
                               "import Quarn\n"
                               "Row {\n"
                               "  spacing: 12; padding: 12\n"
                               "  CacheImage { objectName: 'good'; file: '%1/desktop/photo.png';"
                               " width: 120; height: 90; radius: 12 }\n"
                               "  CacheImage { objectName: 'bad'; file: '%1/other/refused.png';"
                               " width: 90; height: 90; radius: 45 }\n"
                               "  CacheImage { objectName: 'empty'; file: ''; width: 60; height: 60 }\n"
                               "  RawImage { objectName: 'rawBad'; address: '%1/other/refused.png';"
                               " width: 60; height: 60; radius: 8 }\n"
                               "  CosUrlBuilder { address: '%1/desktop/photo.png'; width: 40; height: 40\n"
                               "    builder: Component { Rectangle { objectName: 'built'; color: 'green'\n"
                               "      property string signedUrl; property string cacheKey } } }\n"
                               "}\n")
                               .arg(env.fake.endpoint())
                               .toUtf8();
    QQmlComponent component(view.engine());
    component.setData(qml, QUrl(QStringLiteral("qrc:/tst_cos.qml")));
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    auto* root = qobject_cast<QQuickItem*>(component.create());
    QVERIFY(root);
    view.setContent(QUrl(), &component, root);
    view.resize(520, 120);
    view.show();

    auto* good = root->findChild<QQuickItem*>(QStringLiteral("good"));
    auto* bad = root->findChild<QQuickItem*>(QStringLiteral("bad"));
    QTRY_COMPARE(good->property("status").toInt(), 1);  // Image.Ready
    QTRY_COMPARE(bad->property("status").toInt(), 3);   // Image.Error
    // A record's picture that fails is the plain pale box; CacheImage itself crosses its frame.
    auto* rawBad = root->findChild<QQuickItem*>(QStringLiteral("rawBad"));
    QTRY_COMPARE(rawBad->property("status").toInt(), 3);
    const auto errorMark = [](QQuickItem* item) {
      return item->findChild<QQuickItem*>(QStringLiteral("cacheImageErrorIcon"));
    };
    QVERIFY(errorMark(bad) && errorMark(bad)->isVisible());
    QVERIFY(errorMark(rawBad) && !errorMark(rawBad)->isVisible());
    // A picture that loads builds no error frame at all.
    QVERIFY(!errorMark(good));
    // The builder of the same file got the signed address and the plain cache key, and the
    // two views of that file were signed once.
    QQuickItem* built = nullptr;
    QTRY_VERIFY((built = root->findChild<QQuickItem*>(QStringLiteral("built"))) != nullptr);
    QVERIFY(built->property("signedUrl").toString().contains(QLatin1String("q-signature=")));
    QCOMPARE(built->property("cacheKey").toString(), env.address(QStringLiteral("desktop/photo.png")));
    QCOMPARE(storage.signings, 2);
    QCOMPARE(storage.downloads, 1);
    const QImage shot = view.grabWindow();
    QVERIFY(!shot.isNull());
    const QString out = qEnvironmentVariable("QUARN_RENDER_DIR");
    if (!out.isEmpty()) shot.save(out + QStringLiteral("/cache_image.png"));
    // Inside the rounded box the picture shows; its corner stays white.
    QVERIFY(!fixtures::isNear(shot.pixelColor(12 + 60, 12 + 45), Qt::white, 10));
    QVERIFY(fixtures::isNear(shot.pixelColor(13, 13), Qt::white, 10));
  }
};

QTEST_MAIN(TestCos)
#include "tst_cos.moc"
