#pragma once

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>

namespace quarn {

using Json = nlohmann::ordered_json;

// A service answer that cannot be read: a key holds a value of the wrong JSON kind.
class JsonReadError : public std::runtime_error {
 public:
  explicit JsonReadError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The lenient reading rules shared by every model. Each reads `key` of `object` (an object;
// anything else counts as "every key missing"); "missing" includes null.
namespace jsonread {

const Json* find(const Json& object, const char* key);  // nullptr when missing or null

// text: "" | kept | error
QString text(const Json& object, const char* key);
// text or none: none | kept | error
std::optional<QString> optText(const Json& object, const char* key);
// text form: "" | kept | its text form (5 → "5", true → "true", 2.5 → "2.5")
QString textForm(const Json& object, const char* key);
// integer: 0 | kept | error (also a fractional number such as 2.0)
qint64 integer(const Json& object, const char* key, qint64 missing = 0);
// number: 0 | any number truncated toward zero | 0
qint64 number(const Json& object, const char* key);
// number, strict: 0 | any number truncated toward zero | error
qint64 numberStrict(const Json& object, const char* key, qint64 missing = 0);
// a floating number: 0 | any number | error
double real(const Json& object, const char* key, double missing = 0);
// exact true: false | true only for the boolean true | false
bool exactTrue(const Json& object, const char* key);
// boolean: false | kept | error
bool boolean(const Json& object, const char* key, bool missing = false);
// date: none | a non-empty ISO-8601 text parsed (zone kept: "Z"/offset → UTC, none → local) | none
std::optional<QDateTime> date(const Json& object, const char* key);
// An object or list member: nullptr when missing; error when of another kind.
const Json* objectOrNull(const Json& object, const char* key);
const Json* listOrNull(const Json& object, const char* key);

// Truncates a JSON number toward zero into qint64 (clamped); non-numbers give 0.
qint64 truncated(const Json& number);
// A text holding a number ("12", " 3.5 ") read as a finite double; none for anything else.
std::optional<double> numericText(const QString& text);
// Parses ISO-8601 as the date rule does.
std::optional<QDateTime> parseIsoDate(const QString& text);
// ISO-8601 in UTC with milliseconds and "Z", e.g. "2026-12-16T09:00:00.000Z".
QString toIsoUtc(const QDateTime& time);

}  // namespace jsonread

inline QString toQString(const Json& textValue) {
  return QString::fromStdString(textValue.get<std::string>());
}
inline std::string toStd(const QString& s) {
  return s.toStdString();
}

}  // namespace quarn
