#pragma once

#include "block_value.h"
#include "blocks/card_definition.h"

#include <QList>
#include <QString>

#include <optional>

namespace quarn {

struct ContentInfo;

// One read-only row of a card's field column, ready to show.
struct FieldRowData {
  QString key;
  FieldKind kind = FieldKind::text;
  QString label;
  QString valueText;  // text, number, date, date range, multi-select; the chip label of a select
  int level = 0;      // stars of a rating, dots of a mood (0..5)
  QList<CheckItem> items;
  QString checkCount;     // "1 / 3"
  bool shown = true;      // false: a checklist with no items shows nothing at all
  bool tappable = false;  // the checklist's boxes take taps
  bool chip = false;      // a select with a chosen value: shown as a chip whatever its label reads

  bool operator==(const FieldRowData&) const = default;
};

// The column of read-only field views of a record's card.
class CardRenderer {
 public:
  // One row per field of the record's card, in field order; none for a card without fields
  // (prompt, vote, footprint, the plain record). `toggleable` makes the checklists tappable.
  static std::optional<QList<FieldRowData>> fields(const ContentInfo& record, bool toggleable);
  // The read-only view of one field (FieldRegistry.view).
  static FieldRowData view(const FieldSpec& spec, const Json& value, bool toggleable);
  // "Terrible" .. "Great" for 1..5; "" otherwise.
  static QString moodWord(int value);
};

}  // namespace quarn
