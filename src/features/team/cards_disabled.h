#pragma once

#include <QSet>
#include <QString>

namespace quarn {

// The card type codes a space's "cards_disabled" switches off. The list may hold codes or, when
// any number is not a code, positions in the block type order. Never fails: anything
// unreadable gives the empty set.
QSet<int> parseCardsDisabled(const QString& text);

}  // namespace quarn
