#pragma once

#include "ai_client.h"

#include <QList>

namespace quarn {

// The identifier under which the Cline extension is published.
inline constexpr const char* kClineExtensionId = "saoudrizwan.claude-dev";

// The AI clients the bridge can be registered with, in display order.
const QList<AiClient>& aiClientRegistry();

}  // namespace quarn
