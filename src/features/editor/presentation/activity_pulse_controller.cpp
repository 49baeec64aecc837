/*
 * Polls the activity times of the records in the shown feed and turns a fresh advance into a glow
 * on the record's author. Window focus starts and stops the poll timer; each poll compares its
 * answer with _lastActivity and may set the state, a map from user id to the end of the glow. A
 * second timer waits for the earliest end, where _prune drops what is over and arms it again while
 * glows remain. The first answer only fills _lastActivity, so activity from before it lights
 * nobody up.
 */
#include "activity_pulse_controller.h"

#include "core/platform/clock.h"
#include "core/state/qml_scope.h"
#include "core/state/root_scope.h"
#include "core/window/window_visible_controller.h"
#include "features/editor/data/content_api.h"
#include "features/team/watch_controller.h"
#include "space_feed_controller.h"

#include <QHash>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace quarn {

namespace {

// The glows that have not ended at `now`.
ActivityPulseState withoutEnded(const ActivityPulseState& glows, const QDateTime& now) {
  ActivityPulseState kept;
  for (auto it = glows.begin(); it != glows.end(); ++it)
    if (it.value() > now) kept.insert(it.key(), it.value());
  return kept;
}

}  // namespace

ActivityPulseController::ActivityPulseController(ContentApi& api, WindowVisibleController& visible,
                                                 WatchController& watch, SpaceFeedController& feed,
                                                 std::shared_ptr<Clock> clock, QObject* parent)
    : Holder(ActivityPulseState{}, parent),
      _api(api),
      _watch(watch),
      _feed(feed),
      _clock(std::move(clock)),
      _timer(_clock->createTimer()),
      _pruneTimer(_clock->createTimer()) {
  connect(_timer.get(), &ClockTimer::timeout, this, [this] { _poll(); });
  connect(_pruneTimer.get(), &ClockTimer::timeout, this, [this] { _prune(); });
  visible.watch(this, [this](bool focused) { _gate(focused, true); });
  // Applies the focus state at construction without an immediate poll; if focused, the first poll
  // comes after kPollEvery.
  _gate(visible.state(), false);
}

ActivityPulseController::~ActivityPulseController() = default;

ActivityPulseController* ActivityPulseController::create(QQmlEngine* engine, QJSEngine*) {
  return qmlFromScope(engine, activityPulseProvider);
}

// Compares with the clock because an ended glow stays in the state until the next prune or changed
// poll.
bool ActivityPulseController::isGlowing(const QString& userId) const {
  const auto it = state().constFind(userId);
  return it != state().constEnd() && it.value() > _clock->now();
}

QStringList ActivityPulseController::glowingUserIds() const {
  QStringList ids;
  const QDateTime now = _clock->now();
  for (auto it = state().begin(); it != state().end(); ++it)
    if (it.value() > now) ids.append(it.key());
  return ids;
}

// Stopping first means that regained focus starts a full interval after the immediate poll. The
// prune timer is not gated, so glows still end while the window is out of focus.
void ActivityPulseController::_gate(bool visible, bool immediate) {
  _timer->stop();
  if (!visible) return;
  _timer->start(kPollEvery, false);
  if (immediate) _poll();
}

QCoro::Task<> ActivityPulseController::_poll() {
  if (!_watch.state().isTeamType) co_return;
  // The feed as the poll began names the authors.
  const QList<ContentInfo> items = _feed.state().items;
  if (items.isEmpty()) co_return;
  QStringList ids;
  for (const ContentInfo& item : items)
    if (!item.id.isEmpty()) ids.append(item.id);

  // The controller may be destroyed while the request is under way; no member may be touched after
  // the await until this pointer has been tested.
  QPointer<ActivityPulseController> self(this);
  QMap<QString, qint64> answer;
  try {
    answer = co_await _api.activity(ids);
  } catch (const std::exception&) {
    // A failed poll changes neither the baseline nor the glows. _primed also stays as it was, so
    // after a failed first poll the next answer sets the baseline.
    co_return;
  }
  if (!self) co_return;

  const bool wasPrimed = std::exchange(_primed, true);
  // Taken before the new times are merged in; otherwise each record would be compared with itself
  // and none would advance.
  const QMap<QString, qint64> previous = _lastActivity;
  for (auto it = answer.begin(); it != answer.end(); ++it) _lastActivity.insert(it.key(), it.value());
  if (!wasPrimed) co_return;  // the first answer only sets the baseline

  QHash<QString, QString> authors;
  for (const ContentInfo& item : items) authors.insert(item.id, item.userId);
  const QDateTime now = _clock->now();
  const qint64 nowMs = now.toMSecsSinceEpoch();
  ActivityPulseState next = withoutEnded(state(), now);
  // A smaller map means that glows have ended, which is a change to publish even if no new one
  // starts.
  bool changed = next.size() != state().size();
  for (auto it = answer.begin(); it != answer.end(); ++it) {
    const auto before = previous.constFind(it.key());
    // A record not seen before counts as advanced, so a new post can make its author glow.
    const bool advanced = before == previous.constEnd() || before.value() < it.value();
    // With kFreshMs at 60000, activity 59999 ms old is recent and 60000 ms old is not.
    const bool recent = nowMs - it.value() < kFreshMs;  // a time ahead of now counts too
    const QString author = authors.value(it.key());
    if (!advanced || !recent || author.isEmpty()) continue;
    // Replaces any end already set: a member glowing until 12:00:15 whose record advances at a
    // poll at 12:00:12 glows until 12:00:27.
    next.insert(author, now.addMSecs(kGlowFor.count()));
    changed = true;
  }
  if (!changed) co_return;
  setState(std::move(next));
  _armPrune();
}

void ActivityPulseController::_prune() {
  setState(withoutEnded(state(), _clock->now()));
  _armPrune();
}

// Waits just for the nearest end: with glows ending in 4 s and 15 s it fires after 4 s, and _prune
// then arms it for the other.
void ActivityPulseController::_armPrune() {
  _pruneTimer->stop();
  if (state().isEmpty()) return;
  QDateTime earliest;
  for (const QDateTime& end : state())
    if (!earliest.isValid() || end < earliest) earliest = end;
  // The earliest end may already have passed, which would give a negative wait.
  const qint64 wait = std::max<qint64>(0, _clock->now().msecsTo(earliest));
  _pruneTimer->start(std::chrono::milliseconds(wait), true);
}

ActivityPulseController& activityPulseProvider(RootScope& scope) {
  return scope.provide<ActivityPulseController>([&] {
    return new ActivityPulseController(contentApiProvider(scope), windowVisibleProvider(scope),
                                       watchProvider(scope), spaceFeedProvider(scope),
                                       scope.platform().clock);
  });
}

}  // namespace quarn
