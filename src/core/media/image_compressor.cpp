/*
 * Recompresses or crops picture bytes on the media worker while the caller awaits the result.
 * forPost and compress filter out inputs not worth the work, then pass their steps to _run, which
 * calls imagecodec::recompress; forAvatar goes through compress, and cropSquare has its own job
 * without those filters.
 */
#include "core/media/image_compressor.h"

#include "core/media/media_log.h"
#include "core/media/media_worker.h"
#include "core/state/root_scope.h"

#include <qcoro/qcorofuture.h>

namespace quarn {

namespace {

bool isGif(const QString& extension) {
  return extension.compare(QLatin1String("gif"), Qt::CaseInsensitive) == 0;
}

}  // namespace

const QList<CompressStep>& ImageCompressor::postSteps() {
  // Order matters, since recompress stops as soon as its best result fits the limit: 1.3 MiB after
  // the first step and 0.9 MiB after the second leaves the last three untried.
  static const QList<CompressStep> steps{{1440, 75}, {1440, 65}, {1440, 55}, {1080, 60}, {800, 50}};
  return steps;
}

QCoro::Task<QByteArray> ImageCompressor::forPost(QByteArray bytes, QString extension) {
  // Exactly 61440 bytes is still compressed; 61439 is not.
  if (isGif(extension) || bytes.size() < kMinInput) co_return bytes;
  QByteArray result = co_await _run(std::move(bytes), postSteps());
  co_return result;
}

QCoro::Task<QByteArray> ImageCompressor::forAvatar(QByteArray bytes) {
  // The fixed "jpg" means the GIF exemption does not apply to avatars, but the minimum size still
  // does.
  QByteArray result = co_await compress(std::move(bytes), QStringLiteral("jpg"), 512, 85);
  co_return result;
}

QCoro::Task<QByteArray> ImageCompressor::compress(QByteArray bytes, QString extension, int maxEdge,
                                                  int quality) {
  if (isGif(extension) || bytes.size() < kMinInput) co_return bytes;
  QList<CompressStep> steps;
  // With a single step the byte limit has no effect, because recompress checks it only from the
  // second step on.
  steps.append(CompressStep{maxEdge, quality});
  QByteArray result = co_await _run(std::move(bytes), std::move(steps));
  co_return result;
}

QCoro::Task<QByteArray> ImageCompressor::cropSquare(QByteArray bytes) {
  QByteArray input = bytes;
  try {
    QFuture<QByteArray> work = _worker.run([input] { return imagecodec::cropSquare(input); });
    QByteArray result = co_await work;
    co_return result;
  } catch (const std::exception& e) {
    qCWarning(lcMedia).noquote() << "[media] 裁剪头像失败: " + QString::fromUtf8(e.what());
  }
  co_return bytes;
}

QCoro::Task<QByteArray> ImageCompressor::_run(QByteArray bytes, QList<CompressStep> steps) {
  // The job captures its own copy, so it does not depend on this coroutine's frame, and bytes
  // remains available as the fallback after an exception.
  QByteArray input = bytes;
  try {
    QFuture<QByteArray> work = _worker.run([input, steps] { return imagecodec::recompress(input, steps, kPostLimit); });
    QByteArray result = co_await work;
    co_return result;
  } catch (const std::exception& e) {
    qCWarning(lcMedia).noquote() << "[media] 图片压缩失败: " + QString::fromUtf8(e.what());
  }
  co_return bytes;
}

ImageCompressor& imageCompressorProvider(RootScope& scope) {
  return scope.provide<ImageCompressor>([&] { return new ImageCompressor(mediaWorkerProvider(scope)); });
}

}  // namespace quarn
