#pragma once

#include <array>

namespace quarn {

// The card types of a record, valued by the code records store as "block_type".
enum class BlockType : int {
  record = 0,  // the plain record, no card
  countdown = 10,
  mood = 11,
  rating = 12,
  activity = 13,
  number = 14,
  checklist = 15,
  place = 16,
  book = 17,
  quote = 18,
  prompt = 19,
  focus = 20,
  repost = 21,
  collection = 22,
  link = 23,
  vote = 24,
  aiFootprint = 25,
};

// Every block type in its fixed order; the position picks a card's icon and is what a space's
// "cards_disabled" may list instead of codes.
inline constexpr std::array<BlockType, 17> kBlockTypes{
    BlockType::record, BlockType::countdown,   BlockType::mood,   BlockType::rating,     BlockType::activity,
    BlockType::number, BlockType::checklist,   BlockType::place,  BlockType::book,       BlockType::quote,
    BlockType::prompt, BlockType::focus,       BlockType::repost, BlockType::collection, BlockType::link,
    BlockType::vote,   BlockType::aiFootprint,
};

namespace blocktype {

constexpr int code(BlockType type) {
  return static_cast<int>(type);
}

// The block type with that code; any other code gives BlockType::record.
constexpr BlockType fromCode(int code) {
  for (BlockType t : kBlockTypes)
    if (static_cast<int>(t) == code) return t;
  return BlockType::record;
}

constexpr bool isCode(int code) {
  for (BlockType t : kBlockTypes)
    if (static_cast<int>(t) == code) return true;
  return false;
}

// The position of `type` in kBlockTypes.
constexpr int position(BlockType type) {
  for (int i = 0; i < int(kBlockTypes.size()); ++i)
    if (kBlockTypes[i] == type) return i;
  return 0;
}

}  // namespace blocktype

}  // namespace quarn
