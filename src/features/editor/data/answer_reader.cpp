/*
 * Builds the exception for an unreadable answer: code -1 and a localized message that ends in the
 * path and the reader's reason.
 */
#include "answer_reader.h"

#include "l10n/app_localizations.h"

namespace quarn {

void throwUnreadableAnswer(const QString& path, const JsonReadError& error) {
  throw ApiException(-1, tr2(QStringLiteral("The service sent an answer that cannot be read"),
                             QStringLiteral("服务返回的数据无法读取")) +
                             QStringLiteral(" (%1: %2)").arg(path, QString::fromUtf8(error.what())));
}

}  // namespace quarn
