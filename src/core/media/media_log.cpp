#include "core/media/media_log.h"

namespace quarn {
Q_LOGGING_CATEGORY(lcMedia, "media")
}  // namespace quarn
