#pragma once

#include <QQuickAsyncImageProvider>
#include <QSize>
#include <QString>
#include <QUrl>

namespace quarn {

class QuarnImageCache;

// "image://quarncache/[r<radius>/]<key>/<address>": pictures through the disk cache, decoded off
// the UI thread at the size they are shown (sourceSize), with the EXIF orientation applied.
// With a size and a radius the picture comes back cut to the box with rounded corners, so
// views need no layer or shader to round it; without a radius it comes back whole.
class CacheImageProvider : public QQuickAsyncImageProvider {
 public:
  static constexpr const char* kName = "quarncache";

  explicit CacheImageProvider(QuarnImageCache& cache) : _cache(cache) {}

  QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;

  // The id part for an address and its cache key (both percent-encoded).
  static QString idFor(const QString& address, const QString& cacheKey);
  // The image source: "image://quarncache/" + ("r<radius>/" when radius > 0) + idFor(...).
  static QUrl sourceFor(const QString& address, const QString& cacheKey, int radius = 0);
  // The inverse of sourceFor's id; false when the id is malformed.
  static bool parseId(const QString& id, QString* cacheKey, QString* address, int* radius = nullptr);
  // With a radius, the picture cut to `box` around its centre (when it covers the box) with
  // rounded corners; without one, the picture whole.
  static QImage shapeToBox(const QImage& image, const QSize& box, int radius);
  // Decodes at the smallest size that still covers `requested` (never enlarging).
  static QImage decodeCovering(const QByteArray& bytes, const QSize& requested);

 private:
  QuarnImageCache& _cache;
};

}  // namespace quarn
