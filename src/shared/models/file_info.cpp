/*
 * Converts a stored file's record between JSON and the struct, and builds its address from two of
 * the fields.
 */
#include "shared/models/file_info.h"

namespace quarn {

FileInfo FileInfo::fromJson(const Json& json) {
  if (!json.is_object())
    throw JsonReadError(QStringLiteral("file: expected object, got %1").arg(json.type_name()));
  using namespace jsonread;
  FileInfo f;
  f.id = text(json, "id");
  f.storageFileName = text(json, "storage_file_name");
  f.fileName = text(json, "file_name");
  f.domain = text(json, "domain");
  f.basePath = text(json, "base_path");
  f.suffix = text(json, "suffix");
  // The size is read as a number, unlike the seven text fields around it.
  f.fileSize = integer(json, "file_size");
  f.contentType = text(json, "content_type");
  return f;
}

Json FileInfo::toJson() const {
  Json j = Json::object();
  j["id"] = toStd(id);
  j["storage_file_name"] = toStd(storageFileName);
  j["file_name"] = toStd(fileName);
  j["domain"] = toStd(domain);
  j["base_path"] = toStd(basePath);
  j["suffix"] = toStd(suffix);
  j["file_size"] = fileSize;
  j["content_type"] = toStd(contentType);
  return j;
}

QString FileInfo::url() const {
  // Half an address is never returned: a domain "d" with path "a/b.png" gives "d/a/b.png", but
  // either one alone gives "".
  if (domain.isEmpty() || basePath.isEmpty()) return {};
  return domain + u'/' + basePath;
}

}  // namespace quarn
