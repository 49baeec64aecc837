#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

namespace quarn {

// One locally scanned AI-assistant session of today.
struct AiFootprintScanRow {
  QDateTime start;  // first entry inside today's window (local time)
  QDateTime end;    // last entry inside today's window, in file order
  QString project;
  QString title;
  int turns = 0;
  int activeMin = 1;
  QString cwd;  // the working folder as the log gives it; never written out
  QStringList files;
  QStringList commits;

  // The session object of the footprint data: "start", "end" (UTC ISO-8601), "project",
  // "title", "turns", "activeMin", then "files" and "commits" when not empty.
  nlohmann::ordered_json toJson() const;

  bool operator==(const AiFootprintScanRow&) const = default;
};

}  // namespace quarn
