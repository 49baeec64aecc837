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
                       feed.patchRecord(id, change);
                       wall.patchRecord(id, change);
                     });
    WatchController& watch = watchProvider(scope);
    QObject::connect(events, &RecordListEvents::feedReloadRequested, &feed,
                     [&feed, &watch](const QString& teamId) {
                       // Not over the feed of another space entered meanwhile.
                       if (watch.showsAnotherSpace(teamId)) return;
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
    if (next == _userId) return;
    _userId = next;
    ++_epoch;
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
  if (!recordId.isEmpty()) ++_views[recordId];
}

void RecordActionsController::leaving(const QString& recordId) {
  auto it = _views.find(recordId);
  if (it == _views.end()) return;
  if (--*it <= 0) _views.erase(it);
  _dropIfUnseen(recordId);
}

void RecordActionsController::_dropIfUnseen(const QString& id) {
  if (_views.contains(id)) return;
  RecordLocal local = _local(id);
  if (local.busy || local.saving || (!local.liked && !local.count)) return;
  local.liked.reset();
  local.count.reset();
  _setLocal(id, local);
}

void RecordActionsController::_setLocal(const QString& id, const RecordLocal& local) {
  RecordActionsState next = state();
  if (local == RecordLocal{})
    next.records.remove(id);
  else
    next.records.insert(id, local);
  setState(std::move(next));
}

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
  pending.count = wasLiked ? std::max(0, wasCount - 1) : wasCount + 1;
  _setLocal(record.id, pending);

  std::exception_ptr failure;
  try {
    if (wasLiked)
      co_await _api.deleteAppreciate(record.id, *record.createdTime, key);
    else
      co_await _api.createAppreciate(record.id, *record.createdTime, key);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self || epoch != _epoch) co_return;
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
  _dropIfUnseen(record.id);
}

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

QCoro::Task<void> RecordActionsController::toggleCheckItem(ContentInfo record, QString key, int index,
                                                           bool done, QPointer<QObject> view) {
  const QString me = userId();
  if (record.id.isEmpty() || me.isEmpty() || me != record.userId || saving(record.id)) co_return;
  const std::string k = key.toStdString();
  if (!record.blockData.is_object() || !record.blockData.contains(k)) co_return;
  const Json& list = record.blockData[k];
  if (!list.is_array() || index < 0 || size_t(index) >= list.size() || !list[size_t(index)].is_object())
    co_return;

  QPointer<RecordActionsController> self(this);
  const quint64 epoch = _epoch;
  Json sent = record.blockData;
  sent[k][size_t(index)]["done"] = done;
  RecordLocal pending = _local(record.id);
  pending.saving = true;
  _setLocal(record.id, pending);
  _lists.patchBlockData(record.id, sent);

  std::exception_ptr failure;
  try {
    co_await _api.updateBlockData(QString::fromStdString(sent.dump()), record.id, record.teamId);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self || epoch != _epoch) co_return;
  RecordLocal after = _local(record.id);
  after.saving = false;
  _setLocal(record.id, after);
  _dropIfUnseen(record.id);
  if (!failure) co_return;
  // The tick went into the listed record: take it back there even when the page is gone.
  Json reverted = sent;
  reverted[k][size_t(index)]["done"] = !done;
  _lists.patchBlockData(record.id, reverted);
  qCWarning(lcInteraction).noquote() << "[interaction] 勾选保存失败: " + httpErrMsg(failure, QString());
  if (view)
    _toasts.fail(tr2(QStringLiteral("Couldn't check it, try again"), QStringLiteral("没勾上,再试一次")));
}

RecordActionsController& recordActionsProvider(RootScope& scope) {
  return scope.provide<RecordActionsController>([&] {
    return new RecordActionsController(contentApiProvider(scope), toastProvider(scope),
                                       userInfoProvider(scope), recordListEventsProvider(scope));
  });
}

}  // namespace quarn
