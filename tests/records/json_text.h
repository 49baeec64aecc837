#pragma once

// Test helpers for JSON written inline. moc cannot read raw string literals, so JSON in tests is
// written with single quotes.
#include "shared/util/json_reader.h"

#include <QByteArray>
#include <QStringList>

namespace quarn::test {

inline Json js(const char* text) {
  return Json::parse(QByteArray(text).replace('\'', '"').toStdString());
}

// The member names of an object, in order.
inline QStringList keysOf(const Json& object) {
  QStringList keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys << QString::fromStdString(it.key());
  return keys;
}

}  // namespace quarn::test
