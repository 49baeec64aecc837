/*
 * Reads typed values out of JSON objects by key. Each keyed reader starts with find(), which
 * treats a non-object, an absent key and null alike, and then applies its own rule to a value of
 * the wrong kind: the strict ones throw through wrongKind(), the others fall back to a default.
 * The integer readers share truncated(), and date() relies on parseIsoDate().
 */
#include "shared/util/json_reader.h"

#include <cmath>
#include <limits>

namespace quarn::jsonread {

namespace {

// Builds messages such as "age": expected integer, got string. All three arguments go in with one
// arg() call, so a "%2" inside a key is not taken for a placeholder.
[[noreturn]] void wrongKind(const char* key, const char* expected, const Json& value) {
  throw JsonReadError(
      QStringLiteral("\"%1\": expected %2, got %3")
          .arg(QLatin1String(key), QLatin1String(expected), QLatin1String(value.type_name())));
}

}  // namespace

// The pointer leads into `object`: it must not be used after that value is changed or destroyed,
// nor be taken from a temporary.
const Json* find(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

QString text(const Json& object, const char* key) {
  const Json* v = find(object, key);
  if (!v) return {};
  if (!v->is_string()) wrongKind(key, "text", *v);
  return toQString(*v);
}

// Unlike text(), this tells a missing key (none) from an empty string ("").
std::optional<QString> optText(const Json& object, const char* key) {
  const Json* v = find(object, key);
  if (!v) return std::nullopt;
  if (!v->is_string()) wrongKind(key, "text", *v);
  return toQString(*v);
}

QString textForm(const Json& object, const char* key) {
  const Json* v = find(object, key);
  if (!v) return {};
  if (v->is_string()) return toQString(*v);
  if (v->is_number_integer()) return QString::number(v->get<qint64>());
  if (v->is_number_unsigned()) return QString::number(v->get<quint64>());
  // The shortest text that reads back as the same number: 1.1 stays "1.1".
  if (v->is_number_float()) return QString::number(v->get<double>(), 'g', QLocale::FloatingPointShortest);
  // What is left are booleans, lists and objects, written as compact JSON.
  return QString::fromStdString(v->dump());
}

qint64 truncated(const Json& number) {
  if (number.is_number_integer()) return number.get<qint64>();
  if (number.is_number_unsigned()) {
    const quint64 u = number.get<quint64>();
    return u > quint64(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(u);
  }
  if (number.is_number_float()) {
    const double d = number.get<double>();
    // NaN and infinities have no integer form and count as 0.
    if (!std::isfinite(d)) return 0;
    // The bounds lie just inside the qint64 range (about 9.223e18), since casting a double outside
    // it is undefined. So 9.21e18 already becomes the maximum, while -2.7 goes on to the cast and
    // gives -2.
    if (d >= 9.2e18) return std::numeric_limits<qint64>::max();
    if (d <= -9.2e18) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(std::trunc(d));
  }
  return 0;
}

// `missing` stands in only for an absent or null value; a wrong kind still throws.
qint64 integer(const Json& object, const char* key, qint64 missing) {
  const Json* v = find(object, key);
  if (!v) return missing;
  if (!v->is_number_integer() && !v->is_number_unsigned()) wrongKind(key, "integer", *v);
  return truncated(*v);
}

// Never throws for a wrong kind: the text "5" gives 0, not 5.
qint64 number(const Json& object, const char* key) {
  const Json* v = find(object, key);
  return v && v->is_number() ? truncated(*v) : 0;
}

qint64 numberStrict(const Json& object, const char* key, qint64 missing) {
  const Json* v = find(object, key);
  if (!v) return missing;
  if (!v->is_number()) wrongKind(key, "number", *v);
  return truncated(*v);
}

double real(const Json& object, const char* key, double missing) {
  const Json* v = find(object, key);
  if (!v) return missing;
  if (!v->is_number()) wrongKind(key, "number", *v);
  return v->get<double>();
}

// Neither 1 nor the text "true" counts as true, and neither throws.
bool exactTrue(const Json& object, const char* key) {
  const Json* v = find(object, key);
  return v && v->is_boolean() && v->get<bool>();
}

bool boolean(const Json& object, const char* key, bool missing) {
  const Json* v = find(object, key);
  if (!v) return missing;
  if (!v->is_boolean()) wrongKind(key, "boolean", *v);
  return v->get<bool>();
}

std::optional<QDateTime> parseIsoDate(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  QDateTime d = QDateTime::fromString(t, Qt::ISODateWithMs);
  if (!d.isValid()) d = QDateTime::fromString(t, Qt::ISODate);
  if (!d.isValid()) {
    // A date alone ("2026-12-16") reads as local midnight.
    const QDate day = QDate::fromString(t, Qt::ISODate);
    if (!day.isValid()) return std::nullopt;
    d = day.startOfDay();
  }
  // Times with a zone are brought to UTC: "2026-12-16T10:00:00+02:00" becomes 08:00 UTC. Those
  // without one stay in local time.
  if (d.timeSpec() == Qt::OffsetFromUTC || d.timeSpec() == Qt::UTC) d = d.toUTC();
  return d;
}

// A value that isn't text, or doesn't parse, gives none instead of an error, so callers can't tell
// it from a missing date.
std::optional<QDateTime> date(const Json& object, const char* key) {
  const Json* v = find(object, key);
  if (!v || !v->is_string()) return std::nullopt;
  return parseIsoDate(toQString(*v));
}

// As with find(), the result points into `object` and is not a copy.
const Json* objectOrNull(const Json& object, const char* key) {
  const Json* v = find(object, key);
  if (!v) return nullptr;
  if (!v->is_object()) wrongKind(key, "object", *v);
  return v;
}

const Json* listOrNull(const Json& object, const char* key) {
  const Json* v = find(object, key);
  if (!v) return nullptr;
  if (!v->is_array()) wrongKind(key, "list", *v);
  return v;
}

std::optional<double> numericText(const QString& text) {
  bool ok = false;
  const double d = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(d)) return std::nullopt;  // toDouble accepts "nan" and "inf"
  return d;
}

QString toIsoUtc(const QDateTime& time) {
  // Converting first is what makes the text end in "Z".
  return time.toUTC().toString(Qt::ISODateWithMs);
}

}  // namespace quarn::jsonread
