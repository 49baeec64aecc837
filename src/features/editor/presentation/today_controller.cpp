#include "today_controller.h"

#include "core/state/qml_scope.h"
#include "core/state/root_scope.h"
#include "features/editor/data/content_api.h"
#include "features/user/user_id_watch.h"

#include <QLoggingCategory>
#include <QPointer>

namespace quarn {

namespace {

Q_LOGGING_CATEGORY(lcToday, "today")

}  // namespace

TodayController::TodayController(ContentApi& api, UserInfoController& user, QObject* parent)
    : Holder(TodayState{}, parent), _api(api) {
  onUserIdChanged(user, this, [this] {
    ++_generation;
    setState(TodayState{});
  });
}

TodayController* TodayController::create(QQmlEngine* engine, QJSEngine*) {
  return qmlFromScope(engine, todayProvider);
}

QCoro::Task<> TodayController::fetch() {
  QPointer<TodayController> self(this);
  const quint64 generation = _generation;
  try {
    const QList<ContentInfo> records = co_await _api.getTodayContent();
    if (!self || generation != _generation) co_return;
    QList<MemoInformationHolder> holders;
    for (const ContentInfo& record : records) holders.append(MemoInformationHolder{record});
    if (holders.isEmpty()) holders.append(MemoInformationHolder{ContentInfo{}});
    const QString first = holders.first().content.id;
    setState(state().copyWith(std::move(holders), first));
  } catch (const std::exception& e) {
    qCWarning(lcToday).noquote() << "[today] 拉取今日记录列表失败: " + QString::fromUtf8(e.what());
  }
}

TodayController& todayProvider(RootScope& scope) {
  return scope.provide<TodayController>(
      [&] { return new TodayController(contentApiProvider(scope), userInfoProvider(scope)); });
}

}  // namespace quarn
