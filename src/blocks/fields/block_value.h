#pragma once

#include "shared/util/json_reader.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace quarn {

// Lenient readers of one stored card value.
class BlockValue {
 public:
  // "" for none, otherwise the value's text form.
  static QString text(const Json& value);
  // The shortest text that reads back as `number` (40, 3.5, 0.1).
  static QString numberText(double number);
  // A finite number, or a text that reads as one; none for anything else ("nan", "inf", 1e400).
  static std::optional<double> number(const Json& value);
  // Milliseconds since the epoch (a number or an integral text) in local time, else an ISO-8601
  // text; none for anything else and for instants outside the representable range.
  static std::optional<QDateTime> date(const Json& value);
  // The number rounded to the nearest integer (halves away from zero), clamped to [lo, hi]
  // before converting; 0 when none.
  static int roundedClamped(const Json& value, int lo, int hi);
};

// One checklist entry; its stored form is {"text": text, "done": bool}.
struct CheckItem {
  QString text;
  bool done = false;

  static CheckItem fromJson(const Json& value);
  Json toJson() const;
  static QList<CheckItem> parseList(const Json& value);
  static Json encodeList(const QList<CheckItem>& items);

  bool operator==(const CheckItem&) const = default;
};

}  // namespace quarn
