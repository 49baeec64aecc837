#pragma once

#include "block_type.h"

#include <QList>
#include <QString>

#include <optional>

namespace quarn {

// The kind of a card field, by index.
enum class FieldKind : int { text, number, date, dateRange, rating, mood, select, multiSelect, check };

// One choice of a select or multiSelect field.
struct FieldOption {
  QString value;  // stored in the block data
  QString label;  // shown
  bool operator==(const FieldOption&) const = default;
};

// One field of a card.
struct FieldSpec {
  QString key;  // the key of its value in the block data
  FieldKind kind = FieldKind::text;
  QString label;
  std::optional<QString> unit;  // shown after a number ("%", "min")
  QList<FieldOption> options;   // select and multiSelect only
  bool operator==(const FieldSpec&) const = default;
};

// One card type with its ordered fields (empty for the cards without a form).
struct CardSpec {
  BlockType type = BlockType::record;
  QString label;
  QList<FieldSpec> fields;
  bool operator==(const CardSpec&) const = default;
};

}  // namespace quarn
