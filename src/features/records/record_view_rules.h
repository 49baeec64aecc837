#pragma once

#include "blocks/block_type.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace quarn {

struct ContentInfo;

// The display rules of one record on a wall, without any view.
namespace recordview {

// Goal pill: "Goal · until 3/2" / "目标 · 到3月2日" with an end, else "Goal"; none when the
// record is no goal (record type 2, or both goal dates set).
std::optional<QString> goalChipText(const ContentInfo& record);
bool isGoal(const ContentInfo& record);
// "Only me" pill: only for visibility 2.
bool privacyChipShown(const ContentInfo& record);
// The card's name, then " · " and its summary when there is one; none for the plain record.
std::optional<QString> cardSummaryText(const ContentInfo& record);
// The outline glyph of each card type (assets/icons).
QString cardTypeIcon(BlockType type);

// "HH:mm" on today's local date, else "M.D HH:mm".
QString whenText(const QDateTime& time, const QDateTime& now);

// The link row of a link card with a url; none otherwise.
struct LinkRow {
  QString text;  // the title, else the host, else the whole url
  QString url;
  bool operator==(const LinkRow&) const = default;
};
std::optional<LinkRow> linkRow(const ContentInfo& record);

// What the media step shows.
struct Media {
  enum class Kind { none, voice, video, grid };
  Kind kind = Kind::none;
  QStringList urls;  // the grid's addresses, in order
  bool operator==(const Media&) const = default;
};
Media media(const ContentInfo& record);

// How the card step shows: nothing, the footprint view, the link row, the field column, or
// the summary pill.
enum class CardView { none, footprint, link, fields, summary };
CardView cardView(const ContentInfo& record);

// The body's steps that show something, in order: "goal", "matter", "privacy", "card", "text",
// "vote", "media", "actions", "empty".
QStringList bodySteps(const ContentInfo& record);

// "[Mood]", "[Image/Video]", "[Record]", or the trimmed text.
QString timelinePreview(const ContentInfo& record);

}  // namespace recordview

}  // namespace quarn
