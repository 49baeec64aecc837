#include "space_feed_controller.h"

#include "core/state/qml_scope.h"
#include "core/state/root_scope.h"
#include "features/editor/data/content_api.h"
#include "features/editor/domain/record_patch.h"
#include "features/user/user_id_watch.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

namespace quarn {

namespace {

constexpr qint64 kMaxCommentCount = qint64(1) << 30;

}  // namespace

SpaceFeedController::SpaceFeedController(ContentApi& api, UserInfoController& user,
                                         std::shared_ptr<Clock> clock, QObject* parent)
    : Holder(SpaceFeedState{}, parent), _api(api), _clock(clock), _model(clock, this) {
  watch(this, [this](const SpaceFeedState& next) { _model.sync(next.items); });
  // One user's feed (which may hold their private latest record) never reaches the next.
  onUserIdChanged(user, this, [this] {
    ++_generation;
    setState(SpaceFeedState{});
  });
}

SpaceFeedController* SpaceFeedController::create(QQmlEngine* engine, QJSEngine*) {
  return qmlFromScope(engine, spaceFeedProvider);
}

QCoro::Task<> SpaceFeedController::load(QString teamId, std::optional<QString> groupId, bool force) {
  if (teamId.isEmpty()) co_return;
  const SpaceFeedState& shown = state();
  if (!force && shown.teamId == teamId && shown.groupId == groupId && !shown.items.isEmpty()) co_return;

  const quint64 generation = ++_generation;
  setState(SpaceFeedState{{}, true, teamId, groupId});
  if (!groupId) _hydrateFromSnapshot(teamId, generation);

  QPointer<SpaceFeedController> self(this);
  try {
    const QList<ContentInfo> answer = co_await _api.listContentsWithTeam(teamId, groupId);
    if (!self || generation != _generation) co_return;
    setState(SpaceFeedState{_dedupeLatestPerUser(answer), false, teamId, groupId});
  } catch (const std::exception&) {
    if (!self || generation != _generation) co_return;
    SpaceFeedState next = state();
    next.loading = false;
    setState(std::move(next));
  }
}

QCoro::Task<> SpaceFeedController::_hydrateFromSnapshot(QString teamId, quint64 generation) {
  QPointer<SpaceFeedController> self(this);
  std::optional<QList<ContentInfo>> saved;
  try {
    saved = co_await _api.feedSnapshot(teamId);
  } catch (const std::exception&) {
    co_return;
  }
  if (!self || !saved || generation != _generation) co_return;
  const SpaceFeedState& now = state();
  // Only while this load still waits for the service.
  if (now.teamId != teamId || now.groupId || !now.items.isEmpty() || !now.loading) co_return;
  setState(SpaceFeedState{_dedupeLatestPerUser(*saved), true, teamId, std::nullopt});
}

QList<ContentInfo> SpaceFeedController::_dedupeLatestPerUser(const QList<ContentInfo>& list) {
  QList<ContentInfo> kept;
  QSet<QString> authors;
  for (const ContentInfo& record : list) {
    if (record.userId.isEmpty() || authors.contains(record.userId)) continue;
    authors.insert(record.userId);
    kept.append(record);
  }
  return kept;
}

void SpaceFeedController::patchCommentCount(const QString& contentId) {
  patchRecord(contentId, [](ContentInfo& record) {
    record.commentCount = int(std::clamp<qint64>(qint64(record.commentCount) + 1, 0, kMaxCommentCount));
  });
}

void SpaceFeedController::patchBlockData(const QString& contentId, const Json& blockData) {
  patchRecord(contentId, [&blockData](ContentInfo& record) { record.blockData = blockData; });
}

void SpaceFeedController::patchRecord(const QString& contentId,
                                      const std::function<void(ContentInfo&)>& change) {
  // The state's records are values: the change reaches this copy only.
  SpaceFeedState next = state();
  if (patchRecords(next.items, contentId, change)) setState(std::move(next));
}

void SpaceFeedController::reload(const QString& teamId, const QString& groupId, bool force) {
  load(teamId, groupId.isEmpty() ? std::nullopt : std::optional<QString>(groupId), force);
}

SpaceFeedController& spaceFeedProvider(RootScope& scope) {
  return scope.provide<SpaceFeedController>([&] {
    return new SpaceFeedController(contentApiProvider(scope), userInfoProvider(scope),
                                   scope.platform().clock);
  });
}

}  // namespace quarn
