/*
 * Keeps one state value for the signed-in user's records and mirrors the list into a row model for
 * QML. Records enter through load, which notes a generation number before it waits and writes the
 * answer only if that number still stands. The patch methods change one record in a copy of the
 * state and store the copy through setState, the same way as a load does.
 */
#include "my_records_controller.h"

#include "core/state/qml_scope.h"
#include "core/state/root_scope.h"
#include "features/editor/data/content_api.h"
#include "features/editor/domain/record_patch.h"
#include "features/user/user_id_watch.h"

#include <QPointer>

namespace quarn {

MyRecordsController::MyRecordsController(ContentApi& api, UserInfoController& user,
                                         std::shared_ptr<Clock> clock, QObject* parent)
    : Holder(MyRecordsState{}, parent), _api(api), _user(user), _model(std::move(clock), this) {
  // The model is filled here alone, so a change to the records has to go through setState to reach
  // the rows.
  watch(this, [this](const MyRecordsState& next) { _model.sync(next.records); });
  onUserIdChanged(user, this, [this] {
    ++_generation;
    setState(MyRecordsState{});
  });
}

MyRecordsController* MyRecordsController::create(QQmlEngine* engine, QJSEngine*) {
  return qmlFromScope(engine, myRecordsProvider);
}

QCoro::Task<> MyRecordsController::load(bool force) {
  if (state().loading) co_return;
  if (state().loaded && !force) co_return;
  const QString userId = _user.userId();
  if (userId.isEmpty()) co_return;

  const quint64 generation = _generation;
  const bool pocketOnly = state().pocketOnly;
  setState(state().copyWith({.loading = true}));
  QPointer<MyRecordsController> self(this);
  try {
    QList<ContentInfo> answer = co_await _api.getMemosWithUser(QString(), userId, pocketOnly);
    // The pointer is tested first because _generation is a member and can't be read once the
    // controller is gone.
    if (!self || generation != _generation) co_return;
    setState(state().copyWith(
        {.records = std::move(answer), .loading = false, .loaded = true, .pocketOnly = pocketOnly}));
  } catch (const std::exception&) {
    if (!self || generation != _generation) co_return;
    // A failure keeps the records already held and still counts as loaded, so a plain load() won't
    // try again; only a forced one does.
    setState(state().copyWith({.loading = false, .loaded = true}));
  }
}

QCoro::Task<> MyRecordsController::setPocketOnly(bool value) {
  if (value == state().pocketOnly) co_return;
  // A load still waiting was asked for with the other filter: its answer is dropped.
  ++_generation;
  // Loading has to drop to false here, or the load below would return at its first check.
  setState(state().copyWith(
      {.records = QList<ContentInfo>{}, .loading = false, .loaded = false, .pocketOnly = value}));
  co_await load(true);
}

void MyRecordsController::patchBlockData(const QString& contentId, const Json& blockData) {
  patchRecord(contentId, [&blockData](ContentInfo& record) { record.blockData = blockData; });
}

void MyRecordsController::patchRecord(const QString& contentId,
                                      const std::function<void(ContentInfo&)>& change) {
  MyRecordsState next = state();
  if (patchRecords(next.records, contentId, change)) setState(std::move(next));
}

MyRecordsController& myRecordsProvider(RootScope& scope) {
  return scope.provide<MyRecordsController>([&] {
    return new MyRecordsController(contentApiProvider(scope), userInfoProvider(scope),
                                   scope.platform().clock);
  });
}

}  // namespace quarn
