#pragma once

#include <QLoggingCategory>

namespace quarn {
// "[media] ..." diagnostics of uploads, compression, video frames and the image cache.
Q_DECLARE_LOGGING_CATEGORY(lcMedia)
}  // namespace quarn
