#include "app/resource_image_provider.h"

#include "core/media/cache_image_provider.h"
#include "core/media/local_image_provider.h"
#include "core/media/quarn_image_cache.h"
#include "core/state/root_scope.h"
#include "shared/util/image_by_suffix.h"

#include <QImageReader>
#include <QQmlEngine>

namespace quarn {

QImage ResourceImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
  QImageReader reader;
  if (!readBySuffix(reader, QStringLiteral(":/") + id)) return {};
  const QSize own = reader.size();
  if (size) *size = own;
  // A zero or negative side in the request means no scaling. Own 200x100 with 100x100 requested
  // decodes at 100x50; with 400x400 requested it stays 200x100.
  if (own.isValid() && requestedSize.width() > 0 && requestedSize.height() > 0 &&
      (requestedSize.width() < own.width() || requestedSize.height() < own.height())) {
    reader.setScaledSize(own.scaled(requestedSize.boundedTo(own), Qt::KeepAspectRatio));
  }
  return reader.read();
}

void installImageProviders(QQmlEngine& engine, RootScope& scope) {
  // The engine owns the providers.
  engine.addImageProvider(QLatin1String(CacheImageProvider::kName),
                          new CacheImageProvider(quarnImageCacheProvider(scope)));
  engine.addImageProvider(QLatin1String(ResourceImageProvider::kName), new ResourceImageProvider);
  engine.addImageProvider(QLatin1String(LocalImageProvider::kName), new LocalImageProvider);
}

}  // namespace quarn
