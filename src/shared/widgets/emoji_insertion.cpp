#include "shared/widgets/emoji_insertion.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace quarn {

namespace {

// `pos` moved out of a grapheme cluster (a surrogate pair, an emoji with its variation selector or
// joiners): back to the cluster's start when `backward`, else on to its end.
int toBoundary(const QString& text, int pos, bool backward) {
  if (pos <= 0 || pos >= text.size()) return pos;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  finder.setPosition(pos);
  if (finder.isAtBoundary()) return pos;
  const qsizetype moved = backward ? finder.toPreviousBoundary() : finder.toNextBoundary();
  return moved < 0 ? pos : int(moved);
}

}  // namespace

EmojiInsertion insertEmoji(const QString& text, int selectionStart, int selectionEnd, const QString& emoji) {
  const int length = int(text.size());
  const bool valid =
      selectionStart >= 0 && selectionEnd >= 0 && selectionStart <= length && selectionEnd <= length;
  if (!valid) return {text + emoji, int(text.size() + emoji.size())};
  int from = std::min(selectionStart, selectionEnd);
  int to = std::max(selectionStart, selectionEnd);
  // A caret moves past the character it sits in; a selection widens to whole characters.
  if (from == to) {
    from = to = toBoundary(text, from, false);
  } else {
    from = toBoundary(text, from, true);
    to = toBoundary(text, to, false);
  }
  QString next = text;
  next.replace(from, to - from, emoji);
  return {next, from + int(emoji.size())};
}

}  // namespace quarn
