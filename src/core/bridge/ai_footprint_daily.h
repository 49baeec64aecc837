#pragma once

#include <QString>

#include <qcoro/qcorotask.h>
#include <nlohmann/json.hpp>

#include <optional>

namespace quarn {

class ContentApi;

// What a merge into today's footprint record came to.
enum class AiFootprintMergeResult {
  merged,    // today's footprint record was updated
  noTarget,  // nothing to merge, or no footprint record of that space today: create one
  failed,    // the listing or the update failed: report it, do not create a second record
};

struct AiFootprintClamped {
  nlohmann::ordered_json sessions;  // the clamped list
  nlohmann::ordered_json trimmed;   // {"sessions", "commits", "files"}: each only when positive
};

// One AI footprint record per space and day: folds newly published sessions into today's
// record and applies the size limits to every session that goes through it.
class AiFootprintDaily {
 public:
  using Json = nlohmann::ordered_json;
  static constexpr int kMaxSessions = 50;
  static constexpr int kMaxCommits = 20;
  static constexpr int kMaxFiles = 30;
  static constexpr int kMaxText = 300;

  // Merges the sessions of `blockData` into today's footprint record of `spaceId` (none:
  // personal). A non-empty `content` replaces the record's text; `replace` drops the stored
  // sessions. Never throws.
  static QCoro::Task<AiFootprintMergeResult> mergeIntoToday(ContentApi& api, Json blockData,
                                                            std::optional<QString> spaceId,
                                                            QString content = {}, bool replace = false);

  static AiFootprintClamped clampSessionsReporting(const Json& sessions);

  // The object items of `data`'s "sessions" list; empty when it is no list.
  static Json _sessionsOf(const Json& data);
  // Older then newer, first of each start instant + title kept, clamped, sorted by start,
  // the latest kMaxSessions kept.
  static Json _mergeSessions(const Json& older, const Json& newer);
  static Json _clampSession(const Json& session);
  static Json _clampList(const Json& value, int n);
  // The target's block data with the incoming "source" and the merged sessions.
  static Json _mergedBlockData(const Json& stored, const Json& incoming, bool replace);
};

}  // namespace quarn
