#include "core/media/cache_image_provider.h"

#include "core/media/media_log.h"
#include "core/media/quarn_image_cache.h"
#include "core/platform/thread_priority.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QQuickTextureFactory>
#include <QRegularExpression>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <optional>

namespace quarn {

namespace {

// Lives on the UI thread (where the cache lives) from its creation on; the pixmap reader
// deletes it with deleteLater, so a QPointer guards every late step.
class CacheImageResponse final : public QQuickImageResponse {
 public:
  QQuickTextureFactory* textureFactory() const override {
    QMutexLocker lock(&_mutex);
    return QQuickTextureFactory::textureFactoryForImage(_image);
  }
  QString errorString() const override {
    QMutexLocker lock(&_mutex);
    return _error;
  }
  ~CacheImageResponse() override { _dropped->store(true); }
  void cancel() override { _dropped->store(true); }
  // Set once nobody waits for the picture any more (cancelled or deleted): read by the decoder
  // thread, so a page gone before its turn to decode costs no decoding.
  std::shared_ptr<std::atomic<bool>> dropped() const { return _dropped; }

  void deliver(QImage image, QString error) {
    {
      QMutexLocker lock(&_mutex);
      _image = std::move(image);
      _error = std::move(error);
    }
    Q_EMIT finished();
  }

 private:
  mutable QMutex _mutex;
  QImage _image;
  QString _error;
  std::shared_ptr<std::atomic<bool>> _dropped = std::make_shared<std::atomic<bool>>(false);
};

// Pictures decode on a few low-priority threads of their own (each task lowers its thread): a
// page of large JPEGs decoding on every core would take the CPU from the threads that draw the
// window.
QThreadPool* decoders() {
  static QThreadPool* pool = [] {
    auto* p = new QThreadPool;
    p->setMaxThreadCount(std::max(1, QThread::idealThreadCount() / 4));
    return p;
  }();
  return pool;
}

// Counts one picture's work for the cache's heap release while it lives.
class PictureWork {
 public:
  explicit PictureWork(QuarnImageCache* cache) : _cache(cache) { cache->heapRelease().begin(); }
  ~PictureWork() {
    if (_cache) _cache->heapRelease().end();
  }
  PictureWork(const PictureWork&) = delete;
  PictureWork& operator=(const PictureWork&) = delete;

 private:
  QPointer<QuarnImageCache> _cache;
};

QCoro::Task<void> load(QuarnImageCache* cache, QPointer<CacheImageResponse> response, QString key,
                       QString address, QSize requested, int radius) {
  QPointer<QuarnImageCache> alive(cache);
  const PictureWork work(cache);
  QByteArray bytes;
  QString error;
  try {
    bytes = co_await cache->fetch(address, key);
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  if (!response) co_return;
  if (!error.isEmpty()) {
    response->deliver({}, error);
    co_return;
  }
  QFuture<std::optional<QImage>> decoding =
      QtConcurrent::run(decoders(), [bytes, requested, radius, dropped = response->dropped()] {
        lowerCurrentThreadPriority();
        if (dropped->load()) return std::optional<QImage>();
        return std::optional<QImage>(CacheImageProvider::shapeToBox(
            CacheImageProvider::decodeCovering(bytes, requested), requested, radius));
      });
  const std::optional<QImage> decoded = co_await decoding;
  if (!decoded) {
    if (response) response->deliver({}, QStringLiteral("cancelled"));
    co_return;
  }
  const QImage& image = *decoded;
  if (image.isNull() && alive) {
    // Not a picture: forget it so that the next view downloads it again.
    alive->remove(key);
    qCDebug(lcMedia).noquote() << "[media] 缓存图片无法解码: " + key;
  }
  if (!response) co_return;
  response->deliver(image, image.isNull() ? QStringLiteral("cannot decode the picture") : QString());
}

}  // namespace

QString CacheImageProvider::idFor(const QString& address, const QString& cacheKey) {
  return QString::fromLatin1(QUrl::toPercentEncoding(cacheKey)) + u'/' +
         QString::fromLatin1(QUrl::toPercentEncoding(address));
}

QUrl CacheImageProvider::sourceFor(const QString& address, const QString& cacheKey, int radius) {
  const QString shape = radius > 0 ? QStringLiteral("r%1/").arg(radius) : QString();
  return QUrl(QStringLiteral("image://%1/").arg(QLatin1String(kName)) + shape + idFor(address, cacheKey));
}

bool CacheImageProvider::parseId(const QString& id, QString* cacheKey, QString* address, int* radius) {
  QString rest = id;
  int r = 0;
  // Percent-encoded keys never start with "r<digits>/": an address starts with its scheme.
  static const QRegularExpression shape(QStringLiteral("^r([0-9]{1,4})/"));
  if (const QRegularExpressionMatch m = shape.match(rest); m.hasMatch()) {
    r = m.captured(1).toInt();
    rest = rest.mid(m.capturedLength());
  }
  if (radius) *radius = r;
  const qsizetype slash = rest.indexOf(u'/');
  if (slash <= 0 || slash == rest.size() - 1) return false;
  *cacheKey = QUrl::fromPercentEncoding(rest.left(slash).toLatin1());
  *address = QUrl::fromPercentEncoding(rest.mid(slash + 1).toLatin1());
  return !cacheKey->isEmpty() && !address->isEmpty();
}

QImage CacheImageProvider::shapeToBox(const QImage& image, const QSize& box, int radius) {
  // Without corners to round the picture stays whole: the Image's fill mode decides what of it
  // shows (the viewer fits it, a thumbnail crops it).
  if (image.isNull() || radius <= 0 || box.width() <= 0 || box.height() <= 0) return image;
  QImage cut = image;
  if (image.width() >= box.width() && image.height() >= box.height()) {
    cut = image.copy((image.width() - box.width()) / 2, (image.height() - box.height()) / 2, box.width(),
                     box.height());
  }
  QImage rounded(cut.size(), QImage::Format_ARGB32_Premultiplied);
  rounded.fill(Qt::transparent);
  QPainter painter(&rounded);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(rounded.rect()), radius, radius);
  painter.setClipPath(path);
  painter.drawImage(0, 0, cut);
  painter.end();
  return rounded;
}

QImage CacheImageProvider::decodeCovering(const QByteArray& bytes, const QSize& requested) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  const QSize stored = reader.size();
  if (!stored.isValid() || (requested.width() <= 0 && requested.height() <= 0)) return reader.read();
  // The requested size is in display orientation; the reader scales before rotating.
  const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
  const QSize shown = turned ? stored.transposed() : stored;
  const double fx = requested.width() > 0 ? double(requested.width()) / shown.width() : 0;
  const double fy = requested.height() > 0 ? double(requested.height()) / shown.height() : 0;
  const double factor = std::max(fx, fy);
  if (factor <= 0 || factor >= 1) return reader.read();
  const QSize target(std::max(1, int(std::ceil(shown.width() * factor))),
                     std::max(1, int(std::ceil(shown.height() * factor))));
  if (reader.format() == "jpeg") {
    // JPEG decodes fastest at 1/2, 1/4 or 1/8 of its size: take the smallest of those that
    // still covers the target, then scale the rest of the way with averaging.
    int denominator = 1;
    while (denominator < 8 && factor * denominator * 2 <= 1) denominator *= 2;
    if (denominator > 1) {
      reader.setScaledSize(QSize((stored.width() + denominator - 1) / denominator,
                                 (stored.height() + denominator - 1) / denominator));
    }
    const QImage decoded = reader.read();
    if (decoded.isNull() || decoded.size() == target) return decoded;
    return decoded.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  reader.setScaledSize(turned ? target.transposed() : target);
  return reader.read();
}

QQuickImageResponse* CacheImageProvider::requestImageResponse(const QString& id, const QSize& requestedSize) {
  auto* response = new CacheImageResponse;
  QuarnImageCache* cache = &_cache;
  response->moveToThread(cache->thread());
  QPointer<CacheImageResponse> guarded(response);
  // Answers arrive later on the UI thread, also for a malformed id: the reader connects to
  // finished() only once this returns.
  QMetaObject::invokeMethod(
      cache,
      [cache, guarded, id, requestedSize] {
        QString key;
        QString address;
        int radius = 0;
        if (!parseId(id, &key, &address, &radius)) {
          if (guarded) guarded->deliver({}, QStringLiteral("malformed image id"));
          return;
        }
        load(cache, guarded, key, address, requestedSize, radius);
      },
      Qt::QueuedConnection);
  return response;
}

}  // namespace quarn
