/*
 * Fetches content lists through the content API and publishes them as holder state for a team's
 * feed, the current user's records and today's content. Each load is a coroutine that may resume
 * after the state has moved on, so what it read before the await is not assumed to hold
 * afterwards. Failed requests are swallowed here, and callers see them only through the state. The
 * provider functions at the end create the controllers inside the root scope.
 */
#include "standin_space_feed.h"

#include "core/state/root_scope.h"
#include "features/editor/data/content_api.h"
#include "features/user/user_info_controller.h"

#include <QSet>

namespace quarn {

bool SpaceFeedState::isToday(const ContentInfo& c, const QDateTime& now) {
  // Both times become local before the dates are compared: 23:30 UTC on the 1st counts as the 2nd
  // for a viewer at UTC+2. Content without a created time is not today's.
  return c.createdTime && c.createdTime->toLocalTime().date() == now.toLocalTime().date();
}

QCoro::Task<void> SpaceFeedController::load(QString teamId, std::optional<QString> groupId, bool force) {
  if (teamId.isEmpty()) co_return;
  // A feed is reused only when it has items, so an empty or failed one is requested again.
  if (!force && state().teamId == teamId && state().groupId == groupId && !state().items.isEmpty()) co_return;
  // Recording the team and group before the await lets the resumed load tell whether it is still
  // wanted.
  setState({{}, true, teamId, groupId});
  try {
    const QList<ContentInfo> list = co_await contentApiProvider(_scope).listContentsWithTeam(teamId, groupId);
    if (state().teamId != teamId || state().groupId != groupId) co_return;
    QList<ContentInfo> kept;
    QSet<QString> seen;
    for (const ContentInfo& c : list) {
      // Keeps the first item of each user in list order: authors A, B, A give two items.
      if (c.userId.isEmpty() || seen.contains(c.userId)) continue;
      seen.insert(c.userId);
      kept.append(c);
    }
    setState({kept, false, teamId, groupId});
  } catch (const std::exception&) {
    if (state().teamId == teamId && state().groupId == groupId)
      setState({state().items, false, teamId, groupId});
  }
}

QCoro::Task<void> MyRecordsController::load(bool force) {
  // A running load blocks even a forced one.
  if (state().loading || (state().loaded && !force)) co_return;
  const QString userId =
      userInfoProvider(_scope).state().user ? userInfoProvider(_scope).state().user->id : QString();
  if (userId.isEmpty()) co_return;
  setState({state().records, true, state().loaded});
  try {
    const QList<ContentInfo> list = co_await contentApiProvider(_scope).getMemosWithUser(QString(), userId);
    setState({list, false, true});
  } catch (const std::exception&) {
    // A failure also counts as loaded, so only a forced load asks again; the former records stay.
    setState({state().records, false, true});
  }
}

QCoro::Task<void> TodayController::fetch() {
  try {
    QList<ContentInfo> list = co_await contentApiProvider(_scope).getTodayContent();
    // An empty answer becomes one default entry, which keeps first() below valid.
    if (list.isEmpty()) list.append(ContentInfo{});
    setState({list, list.first().id});
  } catch (const std::exception&) {
  }
}

SpaceFeedController& spaceFeedProvider(RootScope& scope) {
  return scope.provide<SpaceFeedController>([&scope] { return new SpaceFeedController(scope); });
}
MyRecordsController& myRecordsProvider(RootScope& scope) {
  return scope.provide<MyRecordsController>([&scope] { return new MyRecordsController(scope); });
}
TodayController& todayProvider(RootScope& scope) {
  return scope.provide<TodayController>([&scope] { return new TodayController(scope); });
}
ActivityPulseController& activityPulseProvider(RootScope& scope) {
  return scope.provide<ActivityPulseController>([] { return new ActivityPulseController; });
}

}  // namespace quarn
