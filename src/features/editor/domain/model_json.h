#pragma once

#include "shared/models/file_info.h"
#include "shared/util/json_reader.h"

#include <QList>
#include <QString>

namespace quarn::modeljson {

// The text form of a bare value: text kept, numbers printed, null "", anything else its JSON text.
QString textFormOf(const Json& value);

// file rule: missing or null gives the empty file, an object is read, anything else is an error.
FileInfo file(const Json& object, const char* key);

// A list of files: missing or null gives an empty list; a non-list or a non-object element is an error.
QList<FileInfo> files(const Json& object, const char* key);

// Each file's toJson, in order.
Json filesJson(const QList<FileInfo>& list);

// A count read as qint64, clamped into int.
int clampToInt(qint64 value);

// ISO-8601 of a time as held (no zone conversion); null when none.
Json isoOrNull(const std::optional<QDateTime>& time);

}  // namespace quarn::modeljson
