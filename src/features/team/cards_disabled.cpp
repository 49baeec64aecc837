/*
 * Turns the text of a disabled-cards list into a set of block type codes, deciding for the whole
 * list at once whether its numbers are codes or positions.
 */
#include "cards_disabled.h"

#include "blocks/block_type.h"
#include "shared/util/bounded_json.h"
#include "shared/util/json_reader.h"

#include <QList>

namespace quarn {

QSet<int> parseCardsDisabled(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return {};
  const Json decoded = parseBoundedJson(trimmed.toUtf8()).value_or(Json());
  if (!decoded.is_array()) return {};
  QList<qint64> numbers;
  for (const Json& element : decoded)
    if (element.is_number()) numbers << jsonread::truncated(element);
  if (numbers.isEmpty()) return {};

  bool allCodes = true;
  // The range test comes first so that the cast to int cannot wrap: 4294967297 would otherwise
  // become 1.
  for (qint64 n : numbers)
    if (n < 0 || n > 25 || !blocktype::isCode(int(n))) allCodes = false;
  QSet<int> codes;
  if (allCodes) {
    for (qint64 n : numbers) codes.insert(int(n));
    return codes;
  }
  // Positions outside the table are skipped, so [-1] gives an empty set.
  for (qint64 position : numbers)
    if (position >= 0 && position < qint64(kBlockTypes.size()))
      codes.insert(blocktype::code(kBlockTypes[std::size_t(position)]));
  return codes;
}

}  // namespace quarn
