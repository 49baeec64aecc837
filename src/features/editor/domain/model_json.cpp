/*
 * Shared JSON helpers of the record models, for reading files, narrowing counts and writing files
 * and times.
 */
#include "model_json.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace quarn::modeljson {

// jsonread::textForm looks a value up by key, so the bare value is wrapped under a throwaway key
// to get the same text rules.
QString textFormOf(const Json& value) {
  Json holder = Json::object();
  holder["v"] = value;
  return jsonread::textForm(holder, "v");
}

FileInfo file(const Json& object, const char* key) {
  const Json* v = jsonread::find(object, key);
  if (!v) return FileInfo{};
  if (!v->is_object())
    throw JsonReadError(
        QStringLiteral("\"%1\": expected file object, got %2").arg(QLatin1String(key), v->type_name()));
  return FileInfo::fromJson(*v);
}

QList<FileInfo> files(const Json& object, const char* key) {
  QList<FileInfo> out;
  const Json* list = jsonread::listOrNull(object, key);
  if (!list) return out;
  out.reserve(qsizetype(list->size()));
  for (const Json& element : *list) out << FileInfo::fromJson(element);
  return out;
}

Json filesJson(const QList<FileInfo>& list) {
  Json out = Json::array();
  for (const FileInfo& f : list) out.push_back(f.toJson());
  return out;
}

// Clamping happens in 64 bits, before the cast, so 3000000000 becomes 2147483647 instead of
// wrapping.
int clampToInt(qint64 value) {
  return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

Json isoOrNull(const std::optional<QDateTime>& time) {
  // Qt prints an invalid time as an empty text, so such a time is written as null, like a missing
  // one.
  if (!time || !time->isValid()) return nullptr;
  return time->toString(Qt::ISODateWithMs).toStdString();
}

}  // namespace quarn::modeljson
