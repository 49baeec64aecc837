/*
 * Runs likes, deletions and check-item saves, showing a like or a tick at once and settling it
 * when the service answers. An action marks its record in the per-record state, awaits the
 * request, then clears the mark and undoes or publishes the change. Published changes travel
 * through the events object, whose provider here wires its signals to the feed and the wall. After
 * an await the code first tests that the controller still exists and that the epoch is unchanged,
 * and touches members only then.
 */
#include "record_actions_controller.h"

#include "core/http/api_exception.h"
#include "core/state/root_scope.h"
#include "features/editor/data/content_api.h"
#include "features/editor/presentation/my_records_controller.h"
#include "features/editor/presentation/space_feed_controller.h"
#include "features/team/watch_controller.h"
#include "features/user/user_info_controller.h"
#include "l10n/app_localizations.h"
#include "record_list_events.h"
#include "shared/util/toast_util.h"

#include <QLoggingCategory>

namespace quarn {

Q_LOGGING_CATEGORY(lcInteraction, "interaction")

RecordListEvents& recordListEventsProvider(RootScope& scope) {
  return scope.provide<RecordListEvents>([&] {
    auto* events = new RecordListEvents();
    // The feed and the wall follow ticks, and reload after a deletion.
    SpaceFeedController& feed = spaceFeedProvider(scope);
    MyRecordsController& wall = myRecordsProvider(scope);
    // The lambdas hold the lists by reference; with the feed as context object, Qt ends the
    // connection when the feed is destroyed.
    QObject::connect(events, &RecordListEvents::blockDataPatched, &feed,
                     [&feed, &wall](const QString& id, const Json& data) {
                       feed.patchBlockData(id, data);
                       wall.patchBlockData(id, data);
                     });
    QObject::connect(events, &RecordListEvents::appreciationPatched, &feed,
                     [&feed, &wall](const QString& id, bool liked, int count) {
                       const auto change = [liked, count](ContentInfo& record) {
                         record.viewerLiked = liked;
                         record.appreciateCount = count;
                       };
                       // Both lists get the same change, so a record held in both shows one like
                       // state.
                       feed.patchRecord(id, change);
                       wall.patchRecord(id, change);
                     });
    WatchController& watch = watchProvider(scope);
    QObject::connect(events, &RecordListEvents::feedReloadRequested, &feed,
                     [&feed, &watch](const QString& teamId) {
                       // Not over the feed of another space entered meanwhile.
                       if (watch.showsAnotherSpace(teamId)) return;
                       // The group is kept when the feed already shows this space. A group chosen
                       // in another space is not carried over.
                       const std::optional<QString> group =
                           feed.state().teamId == teamId ? feed.state().groupId : std::nullopt;
                       feed.load(teamId, group, true);
                     });
    QObject::connect(events, &RecordListEvents::wallRefreshRequested, &wall, [&wall] { wall.refresh(); });
    return events;
  });
}

RecordActionsController::RecordActionsController(ContentApi& api, ToastUtil& toasts, UserInfoController& user,
                                                 RecordListEvents& lists, QObject* parent)
    : Holder(RecordActionsState{}, parent), _api(api), _toasts(toasts), _user(user), _lists(lists) {
  _userId = _user.userId();
  _user.watch(this, [this](const UserInfoState&) {
    const QString next = _user.userId();
    // The user state also changes for reasons other than a new sign-in; with the same id, requests
    // under way and local values stay.
    if (next == _userId) return;
    _userId = next;
    // Makes each action still waiting return without writing into the next user's state. The view
    // counts in _views stay, because the pages are still open.
    ++_epoch;
    _checkData.clear();
    _checkSending.clear();
    _checkQueued.clear();
    setState(RecordActionsState{});
  });
}

QString RecordActionsController::somethingWrongText() {
  return tr2(QStringLiteral("Something went wrong, try again"), QStringLiteral("操作失败,再试一次"));
}

QString RecordActionsController::userId() const {
  return _user.userId();
}

bool RecordActionsController::liked(const ContentInfo& record) const {
  return _local(record.id).liked.value_or(record.viewerLiked);
}

int RecordActionsController::count(const ContentInfo& record) const {
  return _local(record.id).count.value_or(record.appreciateCount);
}

bool RecordActionsController::busy(const QString& recordId) const {
  return _local(recordId).busy;
}

bool RecordActionsController::saving(const QString& recordId) const {
  return _local(recordId).saving;
}

void RecordActionsController::showing(const QString& recordId) {
  // Each call needs one matching leaving(). An empty id, from a page with no record yet, is not
  // counted, and leaving() finds no entry for it.
  if (!recordId.isEmpty()) ++_views[recordId];
}

void RecordActionsController::leaving(const QString& recordId) {
  auto it = _views.find(recordId);
  if (it == _views.end()) return;
  // Entries at zero are removed, so contains() means that a page shows the record. With two pages
  // open, the first to leave brings 2 to 1 and the like stays; the second removes the entry.
  if (--*it <= 0) _views.erase(it);
  _dropIfUnseen(recordId);
}

void RecordActionsController::_dropIfUnseen(const QString& id) {
  if (_views.contains(id)) return;
  RecordLocal local = _local(id);
  // Called when a page leaves and when a request ends, so whichever comes last does the dropping.
  // With neither value set there is nothing to drop, and the state is left alone.
  if (local.busy || local.saving || (!local.liked && !local.count)) return;
  local.liked.reset();
  local.count.reset();
  _setLocal(id, local);
}

void RecordActionsController::_setLocal(const QString& id, const RecordLocal& local) {
  RecordActionsState next = state();
  // A record back at its defaults is removed instead of stored. _local() returns the same defaults
  // for a missing id, so readers see no difference and the map does not grow.
  if (local == RecordLocal{})
    next.records.remove(id);
  else
    next.records.insert(id, local);
  setState(std::move(next));
}

// The record is taken by value because the coroutine outlives the caller's argument. One without a
// creation time is ignored, since the requests need that time.
QCoro::Task<void> RecordActionsController::toggleLike(ContentInfo record, QPointer<QObject> view) {
  if (record.id.isEmpty() || !record.createdTime || busy(record.id)) co_return;
  QPointer<RecordActionsController> self(this);
  const quint64 epoch = _epoch;
  const QString key = record.teamId.isEmpty() ? record.userId : record.teamId;
  const bool wasLiked = liked(record);
  const int wasCount = count(record);
  const RecordLocal before = _local(record.id);

  RecordLocal pending = before;
  pending.busy = true;
  pending.liked = !wasLiked;
  // A liked record at 5 goes to 4 and one at 0 stays at 0; a record not yet liked goes from 5 to
  // 6.
  pending.count = wasLiked ? std::max(0, wasCount - 1) : wasCount + 1;
  _setLocal(record.id, pending);

  std::exception_ptr failure;
  try {
    if (wasLiked)
      co_await _api.deleteAppreciate(record.id, *record.createdTime, key);
    else
      co_await _api.createAppreciate(record.id, *record.createdTime, key);
  } catch (...) {
    // Kept for later, so that success and failure share the checks and cleanup below.
    failure = std::current_exception();
  }
  if (!self || epoch != _epoch) co_return;
  // Read again instead of reusing `pending`: a check-item save may have started or ended during
  // the wait, and its saving flag must survive.
  RecordLocal after = _local(record.id);
  after.busy = false;
  if (failure) {
    // Put back what the tap changed, whether or not the page is still there.
    after.liked = wasLiked;
    after.count = wasCount;
    qCWarning(lcInteraction).noquote()
        << "[interaction] 点赞失败: " + httpErrMsg(failure, somethingWrongText());
    if (view) _toasts.fail(httpErrMsg(failure, somethingWrongText()));
  }
  _setLocal(record.id, after);
  // What the service now holds, for pages built later from the lists.
  if (!failure) _lists.patchAppreciation(record.id, *pending.liked, *pending.count);
  // Comes after the lists were patched, so when no page shows the record, the local like gives way
  // to a listed value that already has it.
  _dropIfUnseen(record.id);
}

// Shares the busy flag with likes, so neither can start while the other runs on the same record.
// On success a record whose team id is set and differs from its author's id reloads that team's
// feed; otherwise the wall refreshes.
QCoro::Task<void> RecordActionsController::deleteRecord(ContentInfo record, QPointer<QObject> view) {
  if (record.id.isEmpty() || busy(record.id)) co_return;
  QPointer<RecordActionsController> self(this);
  const quint64 epoch = _epoch;
  RecordLocal pending = _local(record.id);
  pending.busy = true;
  _setLocal(record.id, pending);

  std::exception_ptr failure;
  try {
    co_await _api.deleteContent(record.id, record.teamId);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self || epoch != _epoch) co_return;
  RecordLocal after = _local(record.id);
  after.busy = false;
  _setLocal(record.id, after);
  _dropIfUnseen(record.id);
  // The confirmation that asked is gone by now; a page that still shows the record tells.
  const bool shown = view || _views.contains(record.id);
  if (failure) {
    qCWarning(lcInteraction).noquote()
        << "[interaction] 删除记录失败: " + httpErrMsg(failure, somethingWrongText());
    if (shown) _toasts.fail(httpErrMsg(failure, somethingWrongText()));
    co_return;
  }
  // The lists reload even when the page is gone: the deleted record must leave them.
  if (!record.teamId.isEmpty() && record.teamId != record.userId)
    _lists.reloadFeed(record.teamId);
  else
    _lists.refreshWall();
  if (shown) _toasts.success(tr2(QStringLiteral("Deleted"), QStringLiteral("已删除")));
}

// Stores the old value in tick.was before overwriting it, so that a failed save can be undone. The
// tests come before any write, so a false return leaves `data` as it was. A list of 3 items
// accepts index 0 to 2.
bool RecordActionsController::_applyTick(Json& data, CheckTick& tick) {
  if (!data.is_object() || !data.contains(tick.key)) return false;
  Json& list = data[tick.key];
  if (!list.is_array() || tick.index >= list.size() || !list[tick.index].is_object()) return false;
  Json& item = list[tick.index];
  const auto done = item.find("done");
  // A missing or non-boolean "done" counts as not ticked.
  tick.was = done != item.end() && done->is_boolean() && done->get<bool>();
  item["done"] = tick.done;
  return true;
}

QCoro::Task<void> RecordActionsController::toggleCheckItem(ContentInfo record, QString key, int index,
                                                           bool done, QPointer<QObject> view) {
  const QString me = userId();
  // A negative index must stop here, because the cast to size_t below would turn it into a huge
  // number.
  if (record.id.isEmpty() || me.isEmpty() || me != record.userId || index < 0) co_return;
  CheckTick tick{key.toStdString(), size_t(index), done, false, view};
  // The tick goes onto _checkData and not onto the caller's record, whose copy may lack earlier
  // ticks. Nothing is sent here: the loop in _saveChecks picks the tick up from the queue.
  if (saving(record.id)) {
    // After the running save's answer, over what shows now.
    Json& shown = _checkData[record.id];
    if (!_applyTick(shown, tick)) co_return;
    _checkQueued[record.id].append(tick);
    _lists.patchBlockData(record.id, shown);
    co_return;
  }
  Json data = record.blockData;
  if (!_applyTick(data, tick)) co_return;
  RecordLocal pending = _local(record.id);
  // Set before the first await, so a second tick during the request takes the queue branch above.
  pending.saving = true;
  _setLocal(record.id, pending);
  _checkData.insert(record.id, data);
  _checkSending.insert(record.id, {tick});
  _lists.patchBlockData(record.id, data);
  co_await _saveChecks(record.id, record.teamId, _epoch);
}

QCoro::Task<void> RecordActionsController::_saveChecks(QString recordId, QString teamId, quint64 epoch) {
  QPointer<RecordActionsController> self(this);
  // One request per round. If A is ticked first, and B and C during its request, round one sends
  // A, round two sends B and C together, and an empty queue then ends the loop.
  while (true) {
    // A snapshot of the whole card data: ticks made during the request change _checkData but not
    // what was sent.
    const QString sent = QString::fromStdString(_checkData.value(recordId).dump());
    std::exception_ptr failure;
    try {
      co_await _api.updateBlockData(sent, recordId, teamId);
    } catch (...) {
      failure = std::current_exception();
    }
    // On a user change the watcher has already cleared the three maps, so returning leaves nothing
    // behind.
    if (!self || epoch != _epoch) co_return;
    const QList<CheckTick> batch = _checkSending.take(recordId);
    if (failure) {
      // Those ticks went into the listed record: take them back there even when the page is
      // gone, unless a later tick changed the same item again.
      Json& shown = _checkData[recordId];
      bool toast = false;
      // Newest first, so repeated ticks of one item unwind. An unticked item set to true, false
      // and true has the old values false, true and false; undone from the end, it goes to false,
      // true and finally false.
      for (auto it = batch.rbegin(); it != batch.rend(); ++it) {
        Json& item = shown[it->key][it->index];
        if (item.value("done", false) == it->done) item["done"] = it->was;
        // One toast for the batch, shown if at least one of the pages that ticked still exists.
        toast = toast || it->view;
      }
      _lists.patchBlockData(recordId, shown);
      qCWarning(lcInteraction).noquote() << "[interaction] 勾选保存失败: " + httpErrMsg(failure, QString());
      if (toast)
        _toasts.fail(tr2(QStringLiteral("Couldn't check it, try again"), QStringLiteral("没勾上,再试一次")));
    }
    // Waiting ticks are sent after a failure too, then over the data with the failed ticks taken
    // back.
    const QList<CheckTick> next = _checkQueued.take(recordId);
    if (next.isEmpty()) break;
    _checkSending.insert(recordId, next);
  }
  // No await lies between finding the queue empty and clearing the flag, so no tick can be queued
  // behind a save that has already ended.
  _checkData.remove(recordId);
  RecordLocal after = _local(recordId);
  after.saving = false;
  _setLocal(recordId, after);
  _dropIfUnseen(recordId);
}

RecordActionsController& recordActionsProvider(RootScope& scope) {
  return scope.provide<RecordActionsController>([&] {
    return new RecordActionsController(contentApiProvider(scope), toastProvider(scope),
                                       userInfoProvider(scope), recordListEventsProvider(scope));
  });
}

}  // namespace quarn
