/*
 * Turns card codes and stored card data into short display texts: a label per type, a name for a
 * raw code and a one-line summary of a filled card. blockName goes through blocktype to
 * blockTypeLabel, while blockSummary picks its fields code by code, reading them as trimmed text
 * or strictly as numbers and leaving out empty parts. No text is kept between calls, so each call
 * words its result anew.
 */
#include "block_texts.h"

#include "l10n/app_localizations.h"
#include "shared/util/json_reader.h"

#include <QStringList>

namespace quarn {

namespace {

// The value under `key` turned into text and trimmed; "" when absent.
QString textOf(const Json& data, const char* key) {
  return jsonread::textForm(data, key).trimmed();
}

// Drops empty parts before joining, so no separator is left dangling: "" and "Draft" joined with "
// · " give "Draft". All parts empty gives "".
QString joinSkipping(const QStringList& parts, const QString& separator) {
  QStringList kept;
  for (const QString& p : parts)
    if (!p.isEmpty()) kept << p;
  return kept.join(separator);
}

// The value under `key` when it is a JSON number (a numeric text does not count).
const Json* numberAt(const Json& data, const char* key) {
  const Json* v = jsonread::find(data, key);
  return v && v->is_number() ? v : nullptr;
}

// Must know the same values as CardRegistry::bookStatusOptions. Any other status gives an empty
// text, which joinSkipping then leaves out of the book summary.
QString bookStatusLabel(const QString& status) {
  if (status == QLatin1String("want")) return tr2(QStringLiteral("Want"), QStringLiteral("想看"));
  if (status == QLatin1String("doing")) return tr2(QStringLiteral("Reading"), QStringLiteral("在看"));
  if (status == QLatin1String("done")) return tr2(QStringLiteral("Finished"), QStringLiteral("读完"));
  return {};
}

}  // namespace

QString blockTypeLabel(BlockType type) {
  // There is no default case, so compilers that check enum switches can report a type added
  // without a label. A value outside the enum reaches the empty return below.
  switch (type) {
    case BlockType::record:
      return tr2(QStringLiteral("Note"), QStringLiteral("记录"));
    case BlockType::countdown:
      return tr2(QStringLiteral("Countdown"), QStringLiteral("倒数日"));
    case BlockType::mood:
      return tr2(QStringLiteral("Mood"), QStringLiteral("心情"));
    case BlockType::rating:
      return tr2(QStringLiteral("Rating"), QStringLiteral("评分"));
    case BlockType::activity:
      return tr2(QStringLiteral("Activity"), QStringLiteral("活动"));
    case BlockType::number:
      return tr2(QStringLiteral("Number"), QStringLiteral("数值"));
    case BlockType::checklist:
      return tr2(QStringLiteral("Checklist"), QStringLiteral("清单"));
    case BlockType::place:
      return tr2(QStringLiteral("Place"), QStringLiteral("位置"));
    case BlockType::book:
      return tr2(QStringLiteral("Books & Films"), QStringLiteral("书影"));
    case BlockType::quote:
      return tr2(QStringLiteral("Quote"), QStringLiteral("引用"));
    case BlockType::prompt:
      return tr2(QStringLiteral("Prompt"), QStringLiteral("提问"));
    case BlockType::focus:
      return tr2(QStringLiteral("Focus"), QStringLiteral("专注"));
    case BlockType::repost:
      return tr2(QStringLiteral("Repost"), QStringLiteral("转发"));
    case BlockType::collection:
      return tr2(QStringLiteral("Collection"), QStringLiteral("合辑"));
    case BlockType::link:
      return tr2(QStringLiteral("Link"), QStringLiteral("链接"));
    case BlockType::vote:
      return tr2(QStringLiteral("Vote"), QStringLiteral("投票"));
    case BlockType::aiFootprint:
      return tr2(QStringLiteral("AI footprint"), QStringLiteral("AI 足迹"));
  }
  return {};
}

// isCode is asked because fromCode answers record for an unknown code, and a gap in the range
// would then be named "Note". Code 25 has a label in blockTypeLabel but still reads "Card" here.
QString blockName(int code) {
  // Only the card types 10 to 24 have a name of their own.
  if (code >= 10 && code <= 24 && blocktype::isCode(code)) return blockTypeLabel(blocktype::fromCode(code));
  return tr2(QStringLiteral("Card"), QStringLiteral("卡片"));
}

// The keys read here must match the field keys in CardRegistry where a card has a form. Codes
// without a case, such as 11 and 13, have no summary even when the card is filled.
QString blockSummary(int code, const Json& data) {
  switch (code) {
    case 10:
      return textOf(data, "target");
    case 12:
      // Only a JSON number counts: a rating stored as the text "4" gives no summary.
      if (const Json* r = numberAt(data, "rating"))
        return QString::number(jsonread::truncated(*r)) +
               tr2(QStringLiteral(" stars"), QStringLiteral(" 星"));
      return {};
    case 14: {
      const QString name = textOf(data, "name");
      const QString value = textOf(data, "value");
      // A unit without a value means nothing, so only the name is kept. With name "Weight", value
      // "60" and unit "kg" the result is "Weight 60kg", the unit joined without a space.
      if (value.isEmpty()) return name;
      return joinSkipping({name, value + textOf(data, "unit")}, QStringLiteral(" "));
    }
    case 15: {
      const Json* items = jsonread::find(data, "items");
      // Counts the entries whether ticked or not; an empty or non-array list gives "".
      if (items && items->is_array() && !items->empty())
        return tr2(enCount(qint64(items->size()), QStringLiteral("item"), QStringLiteral("items")),
                   QString::number(items->size()) + QStringLiteral(" 项"));
      return {};
    }
    case 16:
      return textOf(data, "place");
    case 17:
      return joinSkipping({textOf(data, "title"), bookStatusLabel(textOf(data, "status"))},
                          QStringLiteral(" · "));
    case 18:
      return textOf(data, "source");
    case 20: {
      QString minutes;
      // Without a numeric length, minutes stays empty and the label stands alone; 25 with "Draft"
      // reads "25 min · Draft" in English.
      if (const Json* m = numberAt(data, "minutes"))
        minutes =
            QString::number(jsonread::truncated(*m)) + tr2(QStringLiteral(" min"), QStringLiteral(" 分钟"));
      return joinSkipping({minutes, textOf(data, "label")}, QStringLiteral(" · "));
    }
    case 22:
      return textOf(data, "name");
    case 23: {
      const QString title = textOf(data, "title");
      // An untitled link shows its address instead.
      return title.isEmpty() ? textOf(data, "url") : title;
    }
    case 24:
      return textOf(data, "question");
    default:
      return {};
  }
}

}  // namespace quarn
