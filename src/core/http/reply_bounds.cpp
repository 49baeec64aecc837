/*
 * Puts a one-shot timer and a size check on a reply, each of which records its reason in the
 * shared ReplyBounds and then aborts.
 */
#include "core/http/reply_bounds.h"

#include <QNetworkReply>
#include <QTimer>

namespace quarn {

std::shared_ptr<const ReplyBounds> boundReply(QNetworkReply* reply, std::chrono::milliseconds deadline,
                                              qint64 maxBytes) {
  auto bounds = std::make_shared<ReplyBounds>();
  auto* timer = new QTimer(reply);
  timer->setSingleShot(true);
  timer->setInterval(deadline);
  QObject::connect(timer, &QTimer::timeout, reply, [reply, bounds] {
    // Set before abort(), which emits finished() and so may let the waiter read the flags.
    bounds->pastDeadline = true;
    reply->abort();
  });
  const auto leave = [timer] {
    // Both signals can fire for one request; the first starts the clock and later ones leave it
    // running.
    if (!timer->isActive()) timer->start();
  };
  QObject::connect(reply, &QNetworkReply::socketStartedConnecting, timer, leave);
  QObject::connect(reply, &QNetworkReply::requestSent, timer, leave);
  QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                   [reply, bounds, maxBytes](qint64 received, qint64 total) {
                     if (bounds->tooLarge || (received <= maxBytes && total <= maxBytes)) return;
                     bounds->tooLarge = true;
                     reply->abort();
                   });
  return bounds;
}

}  // namespace quarn
