// AiFootprintDaily's service side: finding today's footprint record and updating it.
#include "ai_footprint_daily.h"

#include "blocks/block_type.h"
#include "features/editor/data/content_api.h"
#include "features/editor/domain/content_info.h"

namespace quarn {

QCoro::Task<AiFootprintMergeResult> AiFootprintDaily::mergeIntoToday(ContentApi& api, Json blockData,
                                                                     std::optional<QString> spaceId,
                                                                     QString content, bool replace) {
  // Tested before the listing, so an update without usable sessions costs no request.
  if (_sessionsOf(blockData).empty()) co_return AiFootprintMergeResult::noTarget;
  const QString spaceKey = spaceId.value_or(QString());
  try {
    const QList<ContentInfo> today = co_await api.getTodayContent(true);
    const ContentInfo* target = nullptr;
    for (const ContentInfo& r : today) {
      if (r.blockType == blocktype::code(BlockType::aiFootprint) && r.teamId == spaceKey) {
        // The pointer refers into `today`, which lives in the coroutine frame and is const, so it
        // stays valid across the update's co_await. The first match in listing order is taken.
        target = &r;
        break;
      }
    }
    if (!target) co_return AiFootprintMergeResult::noTarget;
    const Json merged = _mergedBlockData(target->blockData, blockData, replace);
    co_await api.updateBlockData(QString::fromStdString(merged.dump()), target->id, spaceKey, content);
    co_return AiFootprintMergeResult::merged;
  } catch (...) {
    // An exception from the listing, the merge or the update ends here, so callers get a result
    // value and no reason.
    co_return AiFootprintMergeResult::failed;
  }
}

}  // namespace quarn
