#include "shared/widgets/emoji_insertion.h"

#include <algorithm>

namespace quarn {

EmojiInsertion insertEmoji(const QString& text, int selectionStart, int selectionEnd, const QString& emoji) {
  const int length = int(text.size());
  const bool valid =
      selectionStart >= 0 && selectionEnd >= 0 && selectionStart <= length && selectionEnd <= length;
  if (!valid) return {text + emoji, int(text.size() + emoji.size())};
  const int from = std::min(selectionStart, selectionEnd);
  const int to = std::max(selectionStart, selectionEnd);
  QString next = text;
  next.replace(from, to - from, emoji);
  return {next, from + int(emoji.size())};
}

}  // namespace quarn
