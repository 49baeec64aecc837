/*
 * Passes the path and radius on to the image provider, which builds the address.
 */
#include "features/records/media_views.h"

#include "core/media/local_image_provider.h"

namespace quarn {

QUrl MediaViews::roundedLocalSource(const QString& path, int radius) {
  return LocalImageProvider::sourceFor(path, radius);
}

}  // namespace quarn
