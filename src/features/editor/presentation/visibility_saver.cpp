#include "visibility_saver.h"

#include "core/http/api_exception.h"
#include "core/state/root_scope.h"
#include "features/editor/data/content_api.h"
#include "features/team/watch_controller.h"
#include "features/user/user_info_controller.h"
#include "l10n/app_localizations.h"
#include "my_records_controller.h"
#include "publish_controller.h"
#include "selected_group_controller.h"
#include "shared/util/toast_util.h"
#include "space_feed_controller.h"

#include <QLoggingCategory>
#include <QPointer>

namespace quarn {

Q_LOGGING_CATEGORY(lcVisibility, "home")

VisibilitySaver::VisibilitySaver(RootScope& scope, QObject* parent) : QObject(parent), _scope(scope) {}

int VisibilitySaver::pending() const {
  int n = int(_running.size());
  for (const QList<Job>& q : _queues) n += int(q.size());
  return n;
}

void VisibilitySaver::_persistIfPublished(int value, int previous) {
  const PublishState& draft = publishProvider(_scope).state();
  const PublishInfoSetting& info = draft.infoSetting;
  const QString me = userInfoProvider(_scope).userId();
  if (info.getType != PublishGetType::update || info.id.isEmpty() || !info.createdTime || me.isEmpty() ||
      me != info.userId)
    return;
  const WatchState& watch = watchProvider(_scope).state();
  Job job;
  job.recordId = info.id;
  job.value = value;
  job.createdTime = *info.createdTime;
  job.spaceView = watch.isTeamType;
  job.spaceId = watch.virtualInfoObject ? watch.virtualInfoObject->id : QString();
  job.spaceKey = job.spaceView ? job.spaceId : info.userId;
  if (!_onService.contains(job.recordId)) _onService.insert(job.recordId, previous);
  _queues[job.recordId].append(job);
  if (_running.contains(job.recordId)) return;
  _running.insert(job.recordId);
  _drain(job.recordId);
}

QCoro::Task<void> VisibilitySaver::_drain(QString recordId) {
  QPointer<VisibilitySaver> self(this);
  while (self && !_queues.value(recordId).isEmpty()) {
    const Job job = _queues[recordId].takeFirst();
    bool ok = false;
    if (!job.spaceKey.isEmpty()) {
      try {
        co_await contentApiProvider(_scope).updateContentPermission(job.recordId, job.value, job.spaceKey,
                                                                    job.createdTime);
        ok = true;
      } catch (const ApiException& e) {
        qCWarning(lcVisibility).noquote() << "[home] 修改可见范围失败: " + e.message;
      } catch (const std::exception& e) {
        qCWarning(lcVisibility).noquote() << "[home] 修改可见范围失败: " + QString::fromUtf8(e.what());
      }
    }
    if (!self) co_return;
    ToastUtil& toast = toastProvider(_scope);
    if (ok) {
      _onService[recordId] = job.value;
      toast.success(tr2(QStringLiteral("Visibility updated"), QStringLiteral("可见范围已修改")));
      _refresh(job.spaceView, job.spaceId);
    } else {
      toast.fail(tr2(QStringLiteral("Failed to update visibility"), QStringLiteral("修改可见范围失败")));
      PublishController& draft = publishProvider(_scope);
      const PublishState& now = draft.state();
      const bool waiting = !_queues.value(recordId).isEmpty();
      if (!waiting && now.infoSetting.id == recordId && now.targetSetting.value == job.value)
        draft.setVisibleSelectedData(_onService.value(recordId));
    }
    Q_EMIT settled(recordId, ok);
  }
  if (!self) co_return;
  _queues.remove(recordId);
  _onService.remove(recordId);
  _running.remove(recordId);
}

QCoro::Task<void> VisibilitySaver::_refresh(bool spaceView, QString spaceId) {
  try {
    if (spaceView) {
      // Not over the feed of another space entered meanwhile.
      if (watchProvider(_scope).showsAnotherSpace(spaceId)) co_return;
      co_await spaceFeedProvider(_scope).load(spaceId, selectedGroupProvider(_scope).state(), true);
    } else {
      co_await myRecordsProvider(_scope).refresh();
    }
  } catch (const std::exception& e) {
    qCWarning(lcVisibility).noquote() << "[home] 刷新失败: " + QString::fromUtf8(e.what());
  }
}

VisibilitySaver& visibilitySaverProvider(RootScope& scope) {
  return scope.provide<VisibilitySaver>([&] { return new VisibilitySaver(scope); });
}

}  // namespace quarn
