/*
 * Percent-encodes text as UTF-8, leaving pure ASCII for the Latin-1 conversion.
 */
#include "core/http/http_client.h"

#include <QUrl>

namespace quarn {

QString pathSegment(const QString& value) {
  return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

}  // namespace quarn
