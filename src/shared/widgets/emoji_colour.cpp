/*
 * Gives the emoji of a text document the colour emoji font and, on request, sets a proportional
 * line height on its blocks. Setting the document attaches the highlighter, whose base class then
 * calls highlightBlock for blocks that change, while a separate contentsChange connection renews
 * the line height after edits. Setting the line height changes the document too, so the
 * `_formatting` flag keeps _applyLineHeight from re-entering itself.
 */
#include "emoji_colour.h"

#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>

namespace quarn {

namespace {

// Characters below U+1F000 that are drawn as emoji without U+FE0F (Emoji_Presentation=Yes).
bool presentsAsEmoji(char32_t c) {
  static constexpr char32_t kSingles[] = {
      0x231A, 0x231B, 0x23E9, 0x23EA, 0x23EB, 0x23EC, 0x23F0, 0x23F3, 0x25FD, 0x25FE, 0x2614, 0x2615,
      0x267F, 0x2693, 0x26A1, 0x26AA, 0x26AB, 0x26BD, 0x26BE, 0x26C4, 0x26C5, 0x26CE, 0x26D4, 0x26EA,
      0x26F2, 0x26F3, 0x26F5, 0x26FA, 0x26FD, 0x2705, 0x270A, 0x270B, 0x2728, 0x274C, 0x274E, 0x2753,
      0x2754, 0x2755, 0x2757, 0x2795, 0x2796, 0x2797, 0x27B0, 0x27BF, 0x2B1B, 0x2B1C, 0x2B50, 0x2B55};
  if (c >= 0x2648 && c <= 0x2653) return true;  // the zodiac
  for (const char32_t s : kSingles)
    if (s == c) return true;
  return false;
}

bool isEmojiCluster(QStringView cluster) {
  const QList<uint> points = cluster.toUcs4();
  if (points.isEmpty()) return false;
  // A selector or keycap mark anywhere in the cluster decides: "1" followed by U+FE0F U+20E3
  // counts as an emoji, a bare "1" does not.
  for (const uint p : points)
    if (p == 0xFE0F || p == 0x20E3) return true;
  const char32_t first = points.constFirst();
  if (first >= 0x1F000 && first <= 0x1FAFF) return true;
  return presentsAsEmoji(first);
}

}  // namespace

QList<std::pair<int, int>> emojiRuns(const QString& text) {
  QList<std::pair<int, int>> runs;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  int start = 0;
  while (start < text.size()) {
    int end = int(finder.toNextBoundary());
    // toNextBoundary gives -1 when there is no further boundary; taking the rest of the text then
    // keeps the loop moving forward.
    if (end <= start) end = int(text.size());
    if (isEmojiCluster(QStringView(text).mid(start, end - start))) {
      // Touching emoji share one run: two emoji of two UTF-16 units each at the start give {0, 4},
      // not {0, 2} and {2, 2}.
      if (!runs.isEmpty() && runs.last().first + runs.last().second == start)
        runs.last().second += end - start;
      else
        runs.append({start, end - start});
    }
    start = end;
  }
  return runs;
}

QString EmojiColour::emojiFamily() {
  return QStringLiteral("Noto Color Emoji");
}

EmojiColour::EmojiColour(QObject* parent) : QSyntaxHighlighter(parent) {}

void EmojiColour::setQuickDocument(QQuickTextDocument* document) {
  if (_quick == document) return;
  _quick = document;
  setDocument(document ? document->textDocument() : nullptr);
  if (QTextDocument* d = QSyntaxHighlighter::document()) {
    connect(d, &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
      // Only a change with both counts at 0 is passed over.
      if (removed != added || added > 0) _applyLineHeight();
    });
  }
  _applyLineHeight();
  Q_EMIT documentChanged();
}

void EmojiColour::setLineHeight(qreal height) {
  if (qFuzzyCompare(_lineHeight, height)) return;
  _lineHeight = height;
  _applyLineHeight();
  Q_EMIT lineHeightChanged();
}

void EmojiColour::highlightBlock(const QString& text) {
  QTextCharFormat emoji;
  emoji.setFontFamilies({emojiFamily()});
  for (const auto& [start, length] : emojiRuns(text)) setFormat(start, length, emoji);
}

void EmojiColour::_applyLineHeight() {
  QTextDocument* d = document();
  if (!d || _lineHeight <= 0 || _formatting) return;
  // Block formats are not part of the text: the plain text and the undo of typing stay as they are.
  _formatting = true;
  QTextCursor cursor(d);
  cursor.select(QTextCursor::Document);
  QTextBlockFormat format;
  // ProportionalHeight takes a percentage, so a `_lineHeight` of 1.5 is passed as 150.
  format.setLineHeight(_lineHeight * 100, QTextBlockFormat::ProportionalHeight);
  cursor.mergeBlockFormat(format);
  _formatting = false;
}

}  // namespace quarn
