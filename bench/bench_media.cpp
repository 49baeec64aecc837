// Times post-picture recompression on a 12-megapixel photo and a 4 MB PNG, and the disk image
// cache's hit path (read + decode at the shown size). Run: build/bench/bench_media
#include "core/media/cache_image_provider.h"
#include "core/media/image_compressor.h"
#include "core/media/quarn_image_cache.h"
#include "core/state/root_scope.h"
#include "media_fixtures.h"
#include "test_platform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>

using namespace quarn;

namespace {

// Sorts a copy and takes the middle: index 2, the third smallest, of five samples. The list must
// not be empty.
double medianMs(QList<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

// Each run waits for the compressor's task to finish, so the time includes handing the work over
// and getting the result back, not just the encoding. The same input is used five times, and the
// output of the last run is kept for the report.
void compressCase(ImageCompressor& compressor, const char* name, const QByteArray& input, const QString& extension) {
  QList<double> times;
  QByteArray out;
  for (int i = 0; i < 5; ++i) {
    QElapsedTimer timer;
    timer.start();
    out = QCoro::waitFor(compressor.forPost(input, extension));
    times.append(timer.nsecsElapsed() / 1e6);
  }
  // Decoded from the output after the timing, so the printed size is what the compressor really
  // produced.
  const QSize size = QImage::fromData(out).size();
  QTextStream(stdout) << name << ": input " << input.size() << " B -> output " << out.size() << " B ("
                      << size.width() << "x" << size.height() << "), median " << medianMs(times) << " ms over "
                      << times.size() << " runs\n";
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  test::TestPlatform tp;
  RootScope scope(tp.platform());
  ImageCompressor& compressor = imageCompressorProvider(scope);

  const QByteArray photo = fixtures::jpeg(fixtures::photo(4000, 3000), 92);
  // 4000 × 3000 is 12,000,000 pixels, the 12 MP of the label.
  compressCase(compressor, "12 MP JPEG photo", photo, QStringLiteral("jpg"));
  const QByteArray png = fixtures::png(fixtures::photo(1300, 1000));
  compressCase(compressor, "4 MB PNG", png, QStringLiteral("png"));

  // Cache hit: an avatar-sized JPEG read from disk and decoded for a 54 × 54 view, and a
  // record picture decoded for a 240 × 180 view.
  QuarnImageCache cache(tp.folders->appSupport() + QStringLiteral("/quarn_images"), tp.clock);
  const QByteArray picture = fixtures::jpeg(fixtures::photo(1440, 1080), 75);
  // Stored once, ahead of the loops: they dereference what get() returns, so they count on this
  // entry being there.
  cache.put(QStringLiteral("k"), picture);
  for (const QSize shown : {QSize(54, 54), QSize(240, 180)}) {
    constexpr int kRuns = 200;
    // Reading and decoding are summed separately over the 200 runs, and the report gives means,
    // not medians. A total of 5,000,000 ns, for example, prints as 25 us per hit.
    qint64 readNs = 0;
    qint64 decodeNs = 0;
    for (int i = 0; i < kRuns; ++i) {
      QElapsedTimer timer;
      timer.start();
      const std::optional<QByteArray> hit = cache.get(QStringLiteral("k"));
      readNs += timer.nsecsElapsed();
      timer.restart();
      const QImage image = CacheImageProvider::decodeCovering(*hit, shown);
      decodeNs += timer.nsecsElapsed();
      // A picture that does not decode ends the bench with an error, since its timing would say
      // nothing about a real hit.
      if (image.isNull()) return 1;
    }
    QTextStream(stdout) << "cache hit, " << picture.size() << " B JPEG 1440x1080 shown at " << shown.width() << "x"
                        << shown.height() << ": read " << readNs / kRuns / 1e3 << " us, decode "
                        << decodeNs / kRuns / 1e3 << " us per hit\n";
  }
  return 0;
}
