#pragma once

#include "block_type.h"

#include <QString>

#include <nlohmann/json.hpp>

namespace quarn {

// The card label of a block type ("Note" for the plain record), in the language in force.
QString blockTypeLabel(BlockType type);

// The card name of codes 10 to 24; "Card" / "卡片" for any other code (0 and 25 included).
QString blockName(int code);

// A one-line summary of a filled card; "" when there is nothing to say.
QString blockSummary(int code, const nlohmann::ordered_json& blockData);

}  // namespace quarn
