/*
 * Turns one scanned session row into its JSON object, with text as UTF-8 and times written by
 * jsonread::toIsoUtc.
 */
#include "ai_footprint_scan_row.h"

#include "shared/util/json_reader.h"

namespace quarn {

namespace {

nlohmann::ordered_json textList(const QStringList& list) {
  auto out = nlohmann::ordered_json::array();
  for (const QString& s : list) out.push_back(s.toStdString());
  return out;
}

}  // namespace

nlohmann::ordered_json AiFootprintScanRow::toJson() const {
  // ordered_json keeps insertion order, so the order of these assignments is the order of the
  // members in the output.
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["start"] = jsonread::toIsoUtc(start).toStdString();
  j["end"] = jsonread::toIsoUtc(end).toStdString();
  j["project"] = project.toStdString();
  j["title"] = title.toStdString();
  j["turns"] = turns;
  j["activeMin"] = activeMin;
  if (!files.isEmpty()) j["files"] = textList(files);
  if (!commits.isEmpty()) j["commits"] = textList(commits);
  return j;
}

}  // namespace quarn
