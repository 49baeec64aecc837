/*
 * Masks secrets in log text with three case-insensitive patterns and puts that masking in front of
 * the message handler in use. Once installed, a message runs through maskSecrets() and then goes
 * to the previous handler, or to stderr when there was none.
 */
#include "core/auth/log_masking.h"

#include <QRegularExpression>

#include <cstdio>

namespace quarn {

namespace {

QtMessageHandler previousHandler = nullptr;
bool installed = false;

void maskingHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const QString masked = maskSecrets(message);
  if (previousHandler) {
    previousHandler(type, context, masked);
  } else {
    std::fputs(qPrintable(qFormatLogMessage(type, context, masked) + u'\n'), stderr);
  }
}

}  // namespace

QString maskSecrets(const QString& text) {
  static const QString names = QStringLiteral(
      "[A-Za-z0-9_.-]*(?:token|signature|sign|credential|secret|nonce|password)[A-Za-z0-9_.-]*");
  static const QRegularExpression bearer(QStringLiteral("(Bearer)\\s+[^\\s\"',;]+"),
                                         QRegularExpression::CaseInsensitiveOption);
  // "access_token=abc&x=1" becomes "access_token=***&x=1": the value ends at "&", "#", a quote or
  // a space.
  static const QRegularExpression query(QStringLiteral("(\\b%1=)[^&\\s\"'#]+").arg(names),
                                        QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression member(
      QStringLiteral("(\"%1\"\\s*:\\s*)\"(?:[^\"\\\\]|\\\\.)*\"").arg(names),
      QRegularExpression::CaseInsensitiveOption);
  QString out = text;
  out.replace(bearer, QStringLiteral("\\1 ***"));
  out.replace(query, QStringLiteral("\\1***"));
  out.replace(member, QStringLiteral("\\1\"***\""));
  return out;
}

void installLogMasking() {
  // A second install would store maskingHandler as its own previous handler, and a message would
  // recurse without end.
  if (installed) return;
  installed = true;
  previousHandler = qInstallMessageHandler(maskingHandler);
}

}  // namespace quarn
