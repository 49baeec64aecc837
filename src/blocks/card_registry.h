#pragma once

#include "card_definition.h"

#include <QList>

namespace quarn {

// The card specifications. Labels follow the language in force at each call; nothing is cached.
class CardRegistry {
 public:
  // The 17 specifications in palette order (focus last).
  static QList<CardSpec> all();
  // The card of `type`; the plain record's ("Note") when none matches.
  static CardSpec of(BlockType type);
  // The options of the activity card's "tags" and of the book card's "status".
  static QList<FieldOption> activityOptions();
  static QList<FieldOption> bookStatusOptions();
};

}  // namespace quarn
