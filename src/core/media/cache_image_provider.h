#pragma once

#include <QQuickAsyncImageProvider>
#include <QSize>
#include <QString>
#include <QUrl>

namespace quarn {

class QuarnImageCache;

// "image://quarncache/<key>/<address>": pictures through the disk cache, decoded off the UI
// thread at the size they are shown (sourceSize), with the EXIF orientation applied.
class CacheImageProvider : public QQuickAsyncImageProvider {
 public:
  static constexpr const char* kName = "quarncache";

  explicit CacheImageProvider(QuarnImageCache& cache) : _cache(cache) {}

  QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;

  // The image source for an address and its cache key (both percent-encoded into the id).
  static QUrl sourceFor(const QString& address, const QString& cacheKey);
  // The inverse of sourceFor's id; false when the id is malformed.
  static bool parseId(const QString& id, QString* cacheKey, QString* address);
  // Decodes at the smallest size that still covers `requested` (never enlarging).
  static QImage decodeCovering(const QByteArray& bytes, const QSize& requested);

 private:
  QuarnImageCache& _cache;
};

}  // namespace quarn
