// Recompression, video frames and uploads with the real codecs, against the fake service.
#include "core/http/api_exception.h"
#include "core/media/image_codec.h"
#include "core/media/image_compressor.h"
#include "core/media/oss_uploader.h"
#include "core/media/video_thumb.h"
#include "core/state/root_scope.h"
#include "fake_service.h"
#include "l10n/app_localizations.h"
#include "media_await.h"
#include "media_fixtures.h"
#include "test_platform.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QtTest>

using namespace quarn;
using test::FakeRequest;
using test::FakeResponse;

namespace {

// Decodes the picture in full, so the image reader's allocation limit applies here too. Bytes that
// do not decode give 0 × 0, which then fails the size comparisons.
QSize sizeOf(const QByteArray& bytes) {
  return QImage::fromData(bytes).size();
}

// Looks only at the first three bytes: the start-of-image marker FF D8 and the FF that opens the
// next marker. It tells the format but does not show that the rest decodes.
bool isJpeg(const QByteArray& bytes) {
  return bytes.startsWith("\xff\xd8\xff");
}

// A stand-in storage: "/oss/upload-url" answers with a PUT address on the same server; the PUT
// requests are kept.
struct Storage {
  // Both handlers capture `this`, so the object must stay in place and alive while the fake
  // service can still receive requests. An empty `domain` means that the answer names the fake
  // service itself as the public domain.
  explicit Storage(test::FakeService& fake, QString domain = {}) : fake(fake) {
    fake.on(QStringLiteral("GET"), QStringLiteral("/api/v1/oss/upload-url"),
            [this, domain](const FakeRequest& r) {
              // The key is echoed into the PUT address, so the upload lands on the second handler:
              // the key desktop/5.png gives <endpoint>/bucket/desktop/5.png, which the /bucket/
              // prefix catches.
              const std::string key = r.queryValue(QStringLiteral("key")).toStdString();
              return FakeResponse::ok(
                  {{"domain", (domain.isEmpty() ? this->fake.endpoint() : domain).toStdString()},
                   {"key", key},
                   {"url", (this->fake.endpoint() + QStringLiteral("/bucket/")).toStdString() + key}});
            });
    fake.onPrefix(QStringLiteral("PUT"), QStringLiteral("/bucket/"), [this](const FakeRequest& r) {
      // The whole request is kept, in order of arrival, so that a test can compare the headers and
      // the body with what was announced when the address was asked for.
      puts.append(r);
      return FakeResponse::raw(200, {}, "text/plain");
    });
  }
  test::FakeService& fake;
  QList<FakeRequest> puts;
};

// Whether a shared object whose file name starts with `name` is mapped into this process.
bool mapsLibrary(const char* name) {
  // Reads the kernel's list of this process's mappings, so it works where /proc exists; elsewhere
  // the open fails and the answer is false. The slash before the name ties the match to the start
  // of a path component: "libavcodec" matches /usr/lib/libavcodec.so but not
  // /usr/lib/mylibavcodec.so.
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly)) return false;
  return maps.readAll().contains(QByteArray("/") + name);
}

}  // namespace

// Qt Test runs the private slots in the order they are declared and calls a slot once per row of
// its `_data` partner. The tests share this process, the temporary folder and the global
// localisation; platforms and scopes are built anew inside the tests. Moving a slot can therefore
// matter, above all for the check of when FFmpeg is loaded.
class TestMedia : public QObject {
  Q_OBJECT

  QTemporaryDir _dir;

  QString path(const QString& name) const { return _dir.filePath(name); }

 private Q_SLOTS:
  // Runs once before the tests; if the folder could not be made, Qt Test does not go on to them.
  // English is the language that a test which changes the global localisation has to put back.
  void initTestCase() {
    QVERIFY(_dir.isValid());
    setGlobalL10n(lookupAppLocalizations(QStringLiteral("en")));
  }

  // A grainy photo needs more than the first step: each further step starts from the photo
  // itself, and the first one at or below 1 MiB ends the search.
  void postPhotoTakesStepsUntilSmallEnough() {
    test::TestPlatform tp;
    RootScope scope(tp.platform());
    // The edge equals the first step's 1440, so that step saves nothing by scaling, and the grain
    // of amplitude 127 keeps the JPEG large. Together they push the search past the first step.
    const QImage picture = fixtures::photo(1440, 1440, 7, 127);
    // PNG loses nothing, so the compressor decodes the same pixels as `picture` and the sizes
    // measured below hold for it as well.
    const QByteArray original = fixtures::png(picture);
    const QByteArray out =
        QCoro::waitFor(imageCompressorProvider(scope).forPost(original, QStringLiteral("PNG")));

    // Which step should end it, measured on the same decoded photo.
    CompressStep expected{};
    for (const CompressStep& step : ImageCompressor::postSteps()) {
      // Set before the size is tested, so that the last step stands as the expected one when no
      // candidate gets down to the limit.
      expected = step;
      const QByteArray candidate =
          imagecodec::encodeJpeg(imagecodec::fitLongestEdge(picture, step.maxEdge), step.quality);
      if (candidate.size() <= ImageCompressor::kPostLimit) break;
    }
    // If a change of codec or fixture made the first step suffice, the test would still pass
    // without trying a second step. This check makes that visible.
    QVERIFY2(expected != ImageCompressor::postSteps().first(), "fixture must need more than one step");
    QVERIFY(isJpeg(out));
    QVERIFY(out.size() < original.size());
    const QSize size = sizeOf(out);
    // The photo is square and no step's edge is above 1440, so the output's edge must be exactly
    // the step's: 1440, 1080 or 800.
    QCOMPARE(std::max(size.width(), size.height()), expected.maxEdge);
    QCOMPARE(size.width(), size.height());  // aspect kept
  }

  // Pins the order as well as the values: quality falls from 75 to 55 at 1440 pixels, then the
  // edge shrinks to 1080 and 800. Other tests lean on these numbers, such as the 960 × 1440 result
  // for the turned photo and the 800 to 1440 range for huge uploads.
  void postStepsAreTheLadder() {
    QList<std::pair<int, int>> steps;
    for (const CompressStep& s : ImageCompressor::postSteps()) steps.append({s.maxEdge, s.quality});
    const QList<std::pair<int, int>> ladder{{1440, 75}, {1440, 65}, {1440, 55}, {1080, 60}, {800, 50}};
    QCOMPARE(steps, ladder);
  }

  void postPicturesKeptOrConverted_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("gif kept whatever its size") << "gif";
    QTest::newRow("under 60 KiB kept") << "small";
    QTest::newRow("not a picture kept") << "garbage";
  }
  // Each input must come back byte for byte. The size checks inside the branches make sure that a
  // row is kept for the reason it names and not for another one.
  void postPicturesKeptOrConverted() {
    QFETCH(QString, kind);
    test::TestPlatform tp;
    RootScope scope(tp.platform());
    QByteArray input;
    QString extension;
    if (kind == QLatin1String("gif")) {
      QVERIFY2(fixtures::makeGif(path(QStringLiteral("anim.gif")), 30), "ffmpeg could not make the GIF");
      QFile f(path(QStringLiteral("anim.gif")));
      QVERIFY(f.open(QIODevice::ReadOnly));
      input = f.readAll();
      // A GIF below the minimum would be kept for its size alone and prove nothing about GIFs,
      // hence the 30 frames. The extension is passed in upper case, so letter case must not matter
      // either.
      QVERIFY(input.size() > ImageCompressor::kMinInput);
      extension = QStringLiteral("GIF");
    } else if (kind == QLatin1String("small")) {
      input = fixtures::png(fixtures::photo(120, 100));
      QVERIFY(input.size() < ImageCompressor::kMinInput);
      extension = QStringLiteral("png");
    } else {
      // 200000 bytes are about 195 KiB, well above the 60 KiB below which input is kept anyway.
      // What keeps these bytes is that they do not decode, although the extension claims a JPEG.
      input = QByteArray(200000, 'x');
      extension = QStringLiteral("jpg");
    }
    QCOMPARE(QCoro::waitFor(imageCompressorProvider(scope).forPost(input, extension)), input);
  }

  // A grainy photo already saved at low quality grows when written again at the ladder's
  // first quality: the original is the smaller one and goes up as it was.
  void largerReencodingIsDropped() {
    test::TestPlatform tp;
    RootScope scope(tp.platform());
    const QImage picture = fixtures::photo(1000, 1000, 11, 127);
    const QByteArray original = fixtures::jpeg(picture, 15);
    // The two bounds rule out other explanations: the input is too large to be kept as small, and
    // it already fits the post limit, so returning it unchanged is a valid result.
    QVERIFY(original.size() > ImageCompressor::kMinInput);
    QVERIFY(original.size() < ImageCompressor::kPostLimit);
    const CompressStep first = ImageCompressor::postSteps().first();
    // The trial starts from the decoded JPEG, not from `picture`, because the compressor sees only
    // the pixels that survived quality 15. Its 1000-pixel edge is below the first step's 1440, so
    // no shrinking can offset the growth.
    const QImage decoded = QImage::fromData(original);
    const QByteArray reencoded =
        imagecodec::encodeJpeg(imagecodec::fitLongestEdge(decoded, first.maxEdge), first.quality);
    QVERIFY2(reencoded.size() > original.size(), "fixture must grow when written again");

    ImageCompressor& compressor = imageCompressorProvider(scope);
    QCOMPARE(QCoro::waitFor(compressor.forPost(original, QStringLiteral("jpg"))), original);
    // The same rule has to hold for a single step asked for directly, not only for the search in
    // forPost.
    QCOMPARE(
        QCoro::waitFor(compressor.compress(original, QStringLiteral("jpg"), first.maxEdge, first.quality)),
        original);
  }

  void transparentPngBecomesJpegOnWhite() {
    test::TestPlatform tp;
    RootScope scope(tp.platform());
    const QByteArray input = fixtures::noisePng(1200, 800, true);
    QVERIFY(input.size() > ImageCompressor::kMinInput);
    const QByteArray out =
        QCoro::waitFor(imageCompressorProvider(scope).forPost(input, QStringLiteral("png")));
    QVERIFY(isJpeg(out));
    const QImage image = QImage::fromData(out);
    // The longest edge, 1200, is below the first step's 1440, so the picture is converted without
    // being scaled up or down.
    QCOMPARE(image.size(), QSize(1200, 800));
    // x = 100 lies in the transparent left half, which ends at 600. JPEG has no alpha, so those
    // pixels need a background; flat white survives the encoding almost exactly, which allows a
    // tolerance of 8 instead of the default 70.
    QVERIFY(fixtures::isNear(image.pixelColor(100, 400), Qt::white, 8));
  }

  void exifOrientationIsApplied() {
    test::TestPlatform tp;
    RootScope scope(tp.platform());
    // Orientation 6 means that the stored picture is shown turned 90° clockwise. The stored 2400 ×
    // 1600 is seen as 1600 × 2400, and fitting 2400 to 1440 (a factor of 0.6) gives 960 × 1440.
    const QByteArray input = fixtures::bandedJpegWithOrientation(2400, 1600, 6);
    const QByteArray out =
        QCoro::waitFor(imageCompressorProvider(scope).forPost(input, QStringLiteral("jpg")));
    const QImage image = QImage::fromData(out);
    QCOMPARE(image.size(), QSize(960, 1440));  // portrait, as the photo is seen
    // Turning clockwise moves the left edge to the top, so the red band fills the rows 0 to 479
    // and the blue one the rows 960 to 1439. A turn the other way would swap the two colours,
    // which the size alone would not show.
    QVERIFY(fixtures::isNear(image.pixelColor(480, 50), Qt::red));
    QVERIFY(fixtures::isNear(image.pixelColor(480, 1390), Qt::blue));
  }

  void avatarCropTakesTheCentredSquare_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("origin");
    QTest::newRow("landscape 300 x 200") << QSize(300, 200) << QPoint(50, 0);
    // The spare length is halved and rounded down: (300 - 201) / 2 is 49. The landscape row
    // divides evenly, (300 - 200) / 2 = 50.
    QTest::newRow("portrait 201 x 300") << QSize(201, 300) << QPoint(0, 49);
  }
  void avatarCropTakesTheCentredSquare() {
    QFETCH(QSize, size);
    QFETCH(QPoint, origin);
    // One marked pixel block at the expected origin of the square.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // With the right crop the black block sits in the square's top left corner, so (3, 3) is
    // inside it and (12, 12) outside. A crop taken from the picture's own corner would show white
    // at (3, 3) in both rows.
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) image.setPixel(origin.x() + x, origin.y() + y, qRgb(0, 0, 0));
    const QImage square = QImage::fromData(imagecodec::cropSquare(fixtures::png(image)));
    const int side = std::min(size.width(), size.height());
    QCOMPARE(square.size(), QSize(side, side));
    QVERIFY(fixtures::isNear(square.pixelColor(3, 3), Qt::black, 40));
    QVERIFY(fixtures::isNear(square.pixelColor(12, 12), Qt::white, 40));
    // Bytes that do not decode are handed back unchanged rather than as an empty array or an
    // error.
    QCOMPARE(imagecodec::cropSquare("not a picture"), QByteArray("not a picture"));
  }

  // An avatar from a picture too big to decode whole is still cut square and shrunk to 512.
  void hugeAvatarIsCutAndShrunk() {
    test::TestPlatform tp;
    RootScope scope(tp.platform());
    // At four bytes a pixel, 9000 × 6000 takes 216,000,000 bytes, about 206 MiB. The check below
    // proves that this really exceeds the limit; otherwise the ordinary decoding path would be
    // tested.
    const QByteArray input = fixtures::jpeg(fixtures::photo(9000, 6000, 9, 24, 2), 90);
    QVERIFY(QImage::fromData(input).isNull());  // the whole picture is past the reader's limit
    ImageCompressor& compressor = imageCompressorProvider(scope);
    const QByteArray square = QCoro::waitFor(compressor.cropSquare(input));
    QVERIFY(isJpeg(square));
    const QSize side = sizeOf(square);
    // Only the shape is fixed at this stage, not the edge length. The exact size is checked after
    // forAvatar, which takes the cropped bytes as its input.
    QCOMPARE(side.width(), side.height());
    const QByteArray avatar = QCoro::waitFor(compressor.forAvatar(square));
    QCOMPARE(sizeOf(avatar), QSize(512, 512));
  }

  // What the composer accepts as a picture: whole pictures in the codec's formats, whatever
  // their name; not text, empty files, missing files or pictures cut short.
  void wholePictures_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("whole");
    QTest::newRow("jpeg") << "jpeg" << true;
    QTest::newRow("jpeg with bytes after its end") << "jpeg+tail" << true;
    QTest::newRow("progressive jpeg") << "progressive" << true;
    QTest::newRow("png") << "png" << true;
    QTest::newRow("webp") << "webp" << true;
    QTest::newRow("bmp") << "bmp" << true;
    QTest::newRow("text named .jpg") << "text" << false;
    QTest::newRow("empty") << "empty" << false;
    QTest::newRow("missing") << "missing" << false;
    QTest::newRow("jpeg cut short") << "jpeg-cut" << false;
    QTest::newRow("progressive jpeg cut short") << "progressive-cut" << false;
    QTest::newRow("png cut short") << "png-cut" << false;
  }
  void wholePictures() {
    QFETCH(QString, kind);
    QFETCH(bool, whole);
    const QImage picture = fixtures::photo(640, 480);
    auto encoded = [&](const char* format) {
      QByteArray out;
      QBuffer buffer(&out);
      buffer.open(QIODevice::WriteOnly);
      QImageWriter writer(&buffer, format);
      if (kind.startsWith(QLatin1String("progressive"))) writer.setProgressiveScanWrite(true);
      writer.write(picture);
      return out;
    };
    QByteArray bytes;
    // The kinds are built by prefix and suffix: "progressive-cut" is encoded here as a JPEG with
    // progressive scans and loses its end further down.
    if (kind.startsWith(QLatin1String("jpeg")) || kind.startsWith(QLatin1String("progressive")))
      bytes = encoded("jpeg");
    if (kind.startsWith(QLatin1String("png"))) bytes = encoded("png");
    if (kind == QLatin1String("webp")) bytes = encoded("webp");
    if (kind == QLatin1String("bmp")) bytes = encoded("bmp");
    if (kind == QLatin1String("text")) bytes = "Meeting notes, not a photo.\n";
    // Two thirds keep the header and part of the pixel data, so a check that reads only the format
    // or the size would wrongly accept these files.
    if (kind.endsWith(QLatin1String("-cut"))) bytes.truncate(bytes.size() * 2 / 3);
    // The added zeros move the JPEG's end marker away from the end of the file, so looking at the
    // last two bytes is not enough to tell whether the picture is whole.
    if (kind.endsWith(QLatin1String("+tail"))) bytes += QByteArray(300, '\0');
    // A codec missing from the Qt installation writes nothing. Without this check such a row would
    // fail later as if isWholePicture had judged wrongly.
    QVERIFY(kind == QLatin1String("empty") || kind == QLatin1String("missing") || !bytes.isEmpty());
    // Every kind gets the ending .jpg, also the PNG, WebP and BMP pictures, so the verdict has to
    // come from the content. The kind in the name keeps the rows' files apart, and the missing one
    // is never written.
    const QString file = path(QStringLiteral("whole-") + kind + QStringLiteral(".jpg"));
    if (kind != QLatin1String("missing")) QVERIFY(fixtures::writeFile(file, bytes));
    QCOMPARE(imagecodec::isWholePicture(file), whole);
  }

  // FFmpeg and the libraries it pulls in are not mapped by the client's start, only by the first
  // frame (this runs before any other video test).
  void ffmpegLoadsWithTheFirstFrame() {
    QVERIFY2(!mapsLibrary("libavcodec"), "FFmpeg is mapped before any video frame");
    const QString video = path(QStringLiteral("first.mp4"));
    // makeVideo runs ffmpeg as a separate program, which maps nothing into this process. Only
    // frameFile can make the second check true.
    QVERIFY2(fixtures::makeVideo(video, 320, 180, 0), "ffmpeg could not make the video");
    test::TestPlatform tp;
    RootScope scope(tp.platform());
    QVERIFY(QCoro::waitFor(videoThumbProvider(scope).frameFile(video)));
    QVERIFY(mapsLibrary("libavcodec"));
  }

  void videoFrame_data() {
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QSize>("frameSize");
    // The longest edge is brought to 720: 1280 × 720 times 0.5625 gives 720 × 405. With the
    // display rotation applied first, the same clip is 720 × 1280 and gives 405 × 720.
    QTest::newRow("landscape") << 0 << QSize(720, 405);
    QTest::newRow("shot upright") << 90 << QSize(405, 720);
  }
  void videoFrame() {
    QFETCH(int, rotation);
    QFETCH(QSize, frameSize);
    const QString video = path(QStringLiteral("clip%1.mp4").arg(rotation));
    QVERIFY2(fixtures::makeVideo(video, 1280, 720, rotation), "ffmpeg could not make the video");
    test::TestPlatform tp;
    RootScope scope(tp.platform());
    VideoThumb& thumbs = videoThumbProvider(scope);

    const std::optional<QString> frame = QCoro::waitFor(thumbs.frameFile(video));
    QVERIFY(frame);
    const QFileInfo info(*frame);
    QCOMPARE(info.absolutePath(), QFileInfo(tp.folders->temp()).absoluteFilePath());
    QVERIFY(info.fileName().startsWith(QLatin1String("thumb_")) &&
            info.fileName().endsWith(QLatin1String(".jpg")));
    QImageReader reader(*frame);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    QCOMPARE(reader.size(), frameSize);
    // The same video maps to the same file, another one elsewhere.
    QCOMPARE(QCoro::waitFor(thumbs.frameFile(video)), frame);
    QVERIFY(thumbs.targetFor(video + QStringLiteral(".other")) != *frame);
  }

  void videoFrameOfANonVideoIsNone() {
    test::TestPlatform tp;
    RootScope scope(tp.platform());
    const QString fake = path(QStringLiteral("fake.mp4"));
    QVERIFY(fixtures::writeFile(fake, QByteArray(5000, 'v')));
    VideoThumb& thumbs = videoThumbProvider(scope);
    QCOMPARE(QCoro::waitFor(thumbs.frameFile(fake)), std::nullopt);
    // A failed attempt must leave no file at the target path, where it could be taken for a
    // finished frame.
    QVERIFY(!QFileInfo::exists(thumbs.targetFor(fake)));
    QCOMPARE(QCoro::waitFor(thumbs.frameFile(path(QStringLiteral("missing.mp4")))), std::nullopt);
  }

  void uploadFile_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("contentType");
    QTest::addColumn<bool>("sameBytes");
    QTest::newRow("small png as it is") << "logo.png"
                                        << "smallpng"
                                        << "png"
                                        << "image/png" << true;
    QTest::newRow("large photo as jpg") << "IMG_1.PNG"
                                        << "photo"
                                        << "jpg"
                                        << "image/jpeg" << false;
    // Past the reader's allocation limit when decoded whole: read at the ladder's size instead.
    QTest::newRow("8000 x 8000 jpeg photo as jpg") << "DSC_8000.jpg"
                                                   << "hugejpeg"
                                                   << "jpg"
                                                   << "image/jpeg" << false;
    QTest::newRow("8000 x 8000 png as jpg") << "scan.png"
                                            << "hugepng"
                                            << "jpg"
                                            << "image/jpeg" << false;
    QTest::newRow("gif unchanged") << "anim.gif"
                                   << "gif"
                                   << "gif"
                                   << "image/gif" << true;
    // The bytes come from the fixture and the type from the name: this row and the next upload the
    // same kind of MP4 video, yet get different content types. The upper-case ending has to come
    // out as "mp4" in the key.
    QTest::newRow("MP4 never recompressed") << "clip.MP4"
                                            << "video"
                                            << "mp4"
                                            << "video/mp4" << true;
    QTest::newRow("mkv as octet stream") << "clip.mkv"
                                         << "video"
                                         << "mkv"
                                         << "application/octet-stream" << true;
    QTest::newRow("no dot: jpg") << "picture"
                                 << "smalljpeg"
                                 << "jpg"
                                 << "image/jpeg" << true;
    // Searching the whole path for its last dot would give "2/picture" as the extension. Only the
    // file name may be searched, and without a dot there the extension falls back to jpg.
    QTest::newRow("dot only in the folder") << "v1.2/picture"
                                            << "smalljpeg"
                                            << "jpg"
                                            << "image/jpeg" << true;
  }
  void uploadFile() {
    QFETCH(QString, fileName);
    QFETCH(QString, fixture);
    QFETCH(QString, extension);
    QFETCH(QString, contentType);
    QFETCH(bool, sameBytes);
    QByteArray bytes;
    if (fixture == QLatin1String("smallpng")) bytes = fixtures::png(fixtures::photo(110, 100));
    if (fixture == QLatin1String("smalljpeg")) bytes = fixtures::jpeg(fixtures::photo(200, 150), 80);
    if (fixture == QLatin1String("photo")) bytes = fixtures::png(fixtures::photo(1600, 1200));
    if (fixture == QLatin1String("hugejpeg"))
      bytes = fixtures::jpeg(fixtures::photo(8000, 8000, 3, 40, 2), 92);
    if (fixture == QLatin1String("hugepng")) bytes = fixtures::png(fixtures::photo(8000, 8000, 5, 12, 4));
    if (fixture == QLatin1String("gif") || fixture == QLatin1String("video")) {
      // The clip is made under a fixed name and then copied to the row's name, so that the name
      // under test, such as clip.mkv, has no influence on the container ffmpeg writes.
      const QString made =
          path(fixture == QLatin1String("gif") ? QStringLiteral("made.gif") : QStringLiteral("made.mp4"));
      QVERIFY(fixture == QLatin1String("gif") ? fixtures::makeGif(made, 30)
                                              : fixtures::makeVideo(made, 320, 240));
      QFile f(made);
      QVERIFY(f.open(QIODevice::ReadOnly));
      bytes = f.readAll();
    }
    const QString file = path(QStringLiteral("up/") + fileName);
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    QVERIFY(fixtures::writeFile(file, bytes));

    test::FakeService fake;
    QVERIFY(fake.start());
    // The domain is given with a trailing slash on purpose: the result must drop it, so that
    // joining domain and key in url() yields a single slash.
    Storage storage(fake, QStringLiteral("https://files.example.com/"));
    test::TestPlatform tp;
    tp.env[QStringLiteral("QUARN_SERVICE_URL")] = fake.endpoint();
    RootScope scope(tp.platform());

    const FileInfo info = QCoro::waitFor(ossUploaderProvider(scope).uploadFile(file));
    const auto asks = fake.requestsTo(QStringLiteral("/api/v1/oss/upload-url"));
    QCOMPARE(asks.size(), 1);
    // The key is built from the test clock's milliseconds, which lets the test predict it: a time
    // of 5 and the extension png give desktop/5.png.
    const QString key = QStringLiteral("desktop/%1.%2").arg(tp.clock->nowMs()).arg(extension);
    QCOMPARE(asks[0].queryValue(QStringLiteral("key")), key);
    QCOMPARE(asks[0].queryValue(QStringLiteral("content_type")), contentType);
    QCOMPARE(storage.puts.size(), 1);
    const FakeRequest& put = storage.puts[0];
    // The announced size must be that of the bytes sent, after any recompression, not that of the
    // file on disk. The content type and length of the PUT have to agree with it as well.
    QCOMPARE(asks[0].queryValue(QStringLiteral("size")), QString::number(put.body.size()));
    QCOMPARE(put.header("content-type").value_or(QByteArray()), contentType.toUtf8());
    QCOMPARE(put.header("content-length").value_or(QByteArray()), QByteArray::number(put.body.size()));
    QCOMPARE(put.body == bytes, sameBytes);
    if (!sameBytes) QVERIFY(isJpeg(put.body) && put.body.size() < bytes.size());
    if (fixture.startsWith(QLatin1String("huge"))) {
      QVERIFY2(put.body.size() <= ImageCompressor::kPostLimit, QByteArray::number(put.body.size()));
      const QSize size = sizeOf(put.body);
      // Which step ends the search depends on the grain, so any edge from the ladder's 800 to its
      // 1440 passes. Equal sides show that the reduced reading kept the aspect.
      QVERIFY2(size.width() == size.height() && size.width() <= 1440 && size.width() >= 800,
               QByteArray::number(size.width()));
    }
    // The PUT goes to the storage under its own address; the service's authorization header must
    // not travel with it.
    QVERIFY(!put.header("authorization"));

    QCOMPARE(info.storageFileName, key.section(u'/', -1));
    // The caller's name survives the conversion: IMG_1.PNG stays the file name although the stored
    // object ends in .jpg. A folder is cut off, so v1.2/picture becomes picture.
    QCOMPARE(info.fileName, QFileInfo(fileName).fileName());
    QCOMPARE(info.domain, QStringLiteral("https://files.example.com"));
    QCOMPARE(info.basePath, key);
    QCOMPARE(info.url(), QStringLiteral("https://files.example.com/") + key);
    QCOMPARE(info.suffix, extension);
    QCOMPARE(info.fileSize, put.body.size());
    QCOMPARE(info.contentType, contentType);
  }

  void uploadBytesNamesAndOverrides() {
    test::FakeService fake;
    QVERIFY(fake.start());
    Storage storage(fake);
    test::TestPlatform tp;
    tp.env[QStringLiteral("QUARN_SERVICE_URL")] = fake.endpoint();
    RootScope scope(tp.platform());
    OssUploader& uploader = ossUploaderProvider(scope);

    const FileInfo avatar = QCoro::waitFor(
        uploader.uploadBytes(QByteArray(1000, 'a'), QStringLiteral("jpg"), QStringLiteral("image/jpeg")));
    // Bytes carry no file name of their own, so the name made for the storage serves as both.
    QCOMPARE(avatar.fileName, avatar.storageFileName);
    const QString frame = path(QStringLiteral("frame.jpg"));
    QVERIFY(fixtures::writeFile(frame, fixtures::jpeg(fixtures::photo(64, 64), 80)));
    const FileInfo cover = QCoro::waitFor(uploader.uploadFile(frame, QStringLiteral("videoFrame")));
    QCOMPARE(cover.fileName, QStringLiteral("videoFrame"));
  }

  void uploadFailuresReachTheCaller_data() {
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("message");  // "" = any
    QTest::newRow("empty address") << "emptyUrl"
                                   << "en"
                                   << "Failed to get upload credentials";
    QTest::newRow("empty address, Chinese") << "emptyUrl"
                                            << "zh"
                                            << "获取上传凭证失败";
    QTest::newRow("address refused") << "refused"
                                     << "en"
                                     << "";
    QTest::newRow("storage refuses the PUT") << "put403"
                                             << "en"
                                             << "";
  }
  void uploadFailuresReachTheCaller() {
    QFETCH(QString, failure);
    QFETCH(QString, language);
    QFETCH(QString, message);
    setGlobalL10n(lookupAppLocalizations(language));
    test::FakeService fake;
    QVERIFY(fake.start());
    fake.on(QStringLiteral("GET"), QStringLiteral("/api/v1/oss/upload-url"), [&](const FakeRequest&) {
      // The three failures arise at different stages: a successful answer with an empty address,
      // an error from the service, and an address whose PUT the storage refuses with XML instead
      // of the service's JSON. The caller must see an ApiException for all of them.
      if (failure == QLatin1String("emptyUrl"))
        return FakeResponse::ok({{"domain", "x"}, {"key", "k"}, {"url", ""}});
      if (failure == QLatin1String("refused"))
        return FakeResponse::error(403, 40301, QStringLiteral("forbidden"));
      return FakeResponse::ok(
          {{"domain", "x"}, {"key", "k"}, {"url", (fake.endpoint() + "/bucket/k").toStdString()}});
    });
    fake.on(QStringLiteral("PUT"), QStringLiteral("/bucket/k"), [](const FakeRequest&) {
      return FakeResponse::raw(403, "<Error>AccessDenied</Error>", "application/xml");
    });
    test::TestPlatform tp;
    tp.env[QStringLiteral("QUARN_SERVICE_URL")] = fake.endpoint();
    RootScope scope(tp.platform());
    bool thrown = false;
    try {
      fixtures::awaitTask(ossUploaderProvider(scope).uploadBytes(QByteArray(10, 'b'), QStringLiteral("jpg")));
    } catch (const ApiException& e) {
      thrown = true;
      if (!message.isEmpty()) QCOMPARE(e.message, message);
    }
    // The localisation is global, so it is put back before the last check: a failing QVERIFY
    // returns at once, and later code would then run in this row's language.
    setGlobalL10n(lookupAppLocalizations(QStringLiteral("en")));
    QVERIFY(thrown);
  }
};

// The class with Q_OBJECT is defined in this source file, so its generated meta-object code has to
// be included below; without it the test would not link.
QTEST_MAIN(TestMedia)
#include "tst_media.moc"
