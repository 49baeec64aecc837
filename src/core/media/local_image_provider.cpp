/*
 * Serves local pictures to Qt Quick: sourceFor packs radius and path into an address, and
 * requestImage unpacks the id, so both must keep the same layout.
 */
#include "core/media/local_image_provider.h"

#include "core/media/cache_image_provider.h"

#include <QFile>

namespace quarn {

// A negative radius becomes 0; radius 8 with "/a b.png" ends in "r8/%2Fa%20b.png".
QUrl LocalImageProvider::sourceFor(const QString& path, int radius) {
  return QUrl(QStringLiteral("image://%1/r%2/").arg(QLatin1String(kName)).arg(std::max(0, radius)) +
              QString::fromLatin1(QUrl::toPercentEncoding(path)));
}

QImage LocalImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
  // "r<radius>/<path>"
  const qsizetype slash = id.indexOf(u'/');
  // The slash must leave room for a digit after "r": "r/x" has it at 1 and gives a null image.
  if (!id.startsWith(u'r') || slash < 2) return {};
  bool ok = false;
  const int radius = id.mid(1, slash - 1).toInt(&ok);
  if (!ok || radius < 0) return {};
  QFile file(QUrl::fromPercentEncoding(id.mid(slash + 1).toUtf8()));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QImage decoded = CacheImageProvider::decodeCovering(file.readAll(), requestedSize);
  const QImage shaped = CacheImageProvider::shapeToBox(decoded, requestedSize, radius);
  if (size) *size = shaped.size();
  return shaped;
}

}  // namespace quarn
