#pragma once

#include <QString>

namespace quarn {

struct EmojiInsertion {
  QString text;
  int cursor = 0;  // the caret just after the emoji
  bool operator==(const EmojiInsertion&) const = default;
};

// Inserts `emoji` into `text`: a valid selection (both ends within the text) is replaced, a caret
// or selection end inside a character (surrogate pair, grapheme cluster) first moved to its edge; a caret
// (start == end) gets the emoji at its position; without a valid selection the emoji is appended.
EmojiInsertion insertEmoji(const QString& text, int selectionStart, int selectionEnd, const QString& emoji);

}  // namespace quarn
