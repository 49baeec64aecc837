#include "core/media/cache_image_provider.h"

#include "core/media/media_log.h"
#include "core/media/quarn_image_cache.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QMutex>
#include <QPointer>
#include <QQuickTextureFactory>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <cmath>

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
  void cancel() override { _cancelled.storeRelaxed(1); }
  bool cancelled() const { return _cancelled.loadRelaxed() != 0; }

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
  QAtomicInt _cancelled;
};

QCoro::Task<void> load(QuarnImageCache* cache, QPointer<CacheImageResponse> response, QString key,
                       QString address, QSize requested) {
  QPointer<QuarnImageCache> alive(cache);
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
  QFuture<QImage> decoding = QtConcurrent::run(&CacheImageProvider::decodeCovering, bytes, requested);
  const QImage image = co_await decoding;
  if (image.isNull() && alive) {
    // Not a picture: forget it so that the next view downloads it again.
    alive->remove(key);
    qCDebug(lcMedia).noquote() << "[media] 缓存图片无法解码: " + key;
  }
  if (!response) co_return;
  response->deliver(image, image.isNull() ? QStringLiteral("cannot decode the picture") : QString());
}

}  // namespace

QUrl CacheImageProvider::sourceFor(const QString& address, const QString& cacheKey) {
  const QString id = QString::fromLatin1(QUrl::toPercentEncoding(cacheKey)) + u'/' +
                     QString::fromLatin1(QUrl::toPercentEncoding(address));
  return QUrl(QStringLiteral("image://%1/").arg(QLatin1String(kName)) + id);
}

bool CacheImageProvider::parseId(const QString& id, QString* cacheKey, QString* address) {
  const qsizetype slash = id.indexOf(u'/');
  if (slash <= 0 || slash == id.size() - 1) return false;
  *cacheKey = QUrl::fromPercentEncoding(id.left(slash).toLatin1());
  *address = QUrl::fromPercentEncoding(id.mid(slash + 1).toLatin1());
  return !cacheKey->isEmpty() && !address->isEmpty();
}

QImage CacheImageProvider::decodeCovering(const QByteArray& bytes, const QSize& requested) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  const QSize stored = reader.size();
  if (stored.isValid() && (requested.width() > 0 || requested.height() > 0)) {
    // The requested size is in display orientation; the reader scales before rotating.
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const QSize shown = turned ? stored.transposed() : stored;
    const double fx = requested.width() > 0 ? double(requested.width()) / shown.width() : 0;
    const double fy = requested.height() > 0 ? double(requested.height()) / shown.height() : 0;
    const double factor = std::max(fx, fy);
    if (factor > 0 && factor < 1) {
      reader.setScaledSize(QSize(std::max(1, int(std::ceil(stored.width() * factor))),
                                 std::max(1, int(std::ceil(stored.height() * factor)))));
    }
  }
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
        if (!parseId(id, &key, &address)) {
          if (guarded) guarded->deliver({}, QStringLiteral("malformed image id"));
          return;
        }
        load(cache, guarded, key, address, requestedSize);
      },
      Qt::QueuedConnection);
  return response;
}

}  // namespace quarn
