#pragma once

#include <QtGlobal>

#include <chrono>
#include <memory>

class QNetworkReply;

namespace quarn {

// Why a bounded reply was aborted, read once it has finished.
struct ReplyBounds {
  bool pastDeadline = false;
  bool tooLarge = false;
};

// Aborts `reply` when its whole answer is not in `deadline` after the request leaves (not
// while it waits for a free connection; progress does not move it), or when its body, announced
// or arriving, passes `maxBytes`.
std::shared_ptr<const ReplyBounds> boundReply(QNetworkReply* reply, std::chrono::milliseconds deadline,
                                              qint64 maxBytes);

}  // namespace quarn
