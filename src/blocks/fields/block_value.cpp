/*
 * Reads loosely typed JSON card values as text, numbers, dates, levels and checklist entries,
 * giving an empty result or none where the type does not fit. Levels build on number, numeric
 * dates pass through fromMs, and checklist entries take their wording from text.
 */
#include "block_value.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace quarn {

namespace {

// Instants a QDateTime can hold, kept well inside its range.
constexpr double kMaxMs = 8.64e15;

// Both tests come before the cast, as converting NaN or an out-of-range double to qint64 is
// undefined.
std::optional<QDateTime> fromMs(double ms) {
  if (!std::isfinite(ms) || std::fabs(ms) > kMaxMs) return std::nullopt;
  return QDateTime::fromMSecsSinceEpoch(qint64(std::trunc(ms)), Qt::LocalTime);
}

}  // namespace

QString BlockValue::text(const Json& value) {
  if (value.is_null()) return {};
  // Returned as it is; dump would add quotes and escapes. Booleans, arrays and objects do reach
  // dump, so true reads "true".
  if (value.is_string()) return toQString(value);
  if (value.is_number_integer()) return QString::number(value.get<qint64>());
  if (value.is_number_unsigned()) return QString::number(value.get<quint64>());
  if (value.is_number_float()) return numberText(value.get<double>());
  return QString::fromStdString(value.dump());
}

QString BlockValue::numberText(double number) {
  return QString::number(number, 'g', QLocale::FloatingPointShortest);
}

std::optional<double> BlockValue::number(const Json& value) {
  if (value.is_number()) {
    const double d = value.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return d;
  }
  if (value.is_string()) return jsonread::numericText(toQString(value));
  return std::nullopt;
}

std::optional<QDateTime> BlockValue::date(const Json& value) {
  if (value.is_number_integer() || value.is_number_unsigned() || value.is_number_float()) {
    return fromMs(value.get<double>());
  }
  if (!value.is_string()) return std::nullopt;
  const QString t = toQString(value).trimmed();
  if (t.isEmpty()) return std::nullopt;
  bool ok = false;
  // Digits are tried as milliseconds before ISO, so "20240501" is an instant a few hours after the
  // epoch, not a day in 2024.
  const qint64 ms = t.toLongLong(&ok);
  if (ok) return fromMs(double(ms));
  return jsonread::parseIsoDate(t);
}

int BlockValue::roundedClamped(const Json& value, int lo, int hi) {
  const std::optional<double> n = number(value);
  if (!n) return 0;
  // Clamping first keeps the cast in range: 1e300 in 0..5 gives 5.
  const double clamped = std::clamp(*n, double(lo), double(hi));
  return int(std::round(clamped));  // std::round: halves away from zero
}

CheckItem CheckItem::fromJson(const Json& value) {
  // A bare entry such as "Milk" is accepted as an unticked item.
  if (value.is_object()) {
    const Json* text = jsonread::find(value, "text");
    return CheckItem{text ? BlockValue::text(*text) : QString(), jsonread::exactTrue(value, "done")};
  }
  return CheckItem{BlockValue::text(value), false};
}

Json CheckItem::toJson() const {
  return Json{{"text", toStd(text)}, {"done", done}};
}

QList<CheckItem> CheckItem::parseList(const Json& value) {
  QList<CheckItem> items;
  if (!value.is_array()) return items;
  for (const Json& entry : value) items << fromJson(entry);
  return items;
}

Json CheckItem::encodeList(const QList<CheckItem>& items) {
  Json list = Json::array();
  for (const CheckItem& item : items) list.push_back(item.toJson());
  return list;
}

}  // namespace quarn
