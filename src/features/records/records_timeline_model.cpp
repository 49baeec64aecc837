/*
 * Loads the records of one timeline sheet through a loader looked up by name and serves them as
 * list rows. componentComplete() or a direct start() picks the loader from the shared openers()
 * table and runs _load(), which fills _records and moves _status on from loading. Opener and args
 * must be set before that, because the load runs once and later changes do not restart it. Texts
 * are localised when read, so a change of language announces them again.
 */
#include "records_timeline_model.h"

#include "core/http/api_exception.h"
#include "core/state/root_scope.h"
#include "features/editor/data/content_api.h"
#include "features/editor/presentation/goal_period.h"
#include "features/user/user_info_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_bridge.h"
#include "record_view_rules.h"
#include "shared/util/time_util.h"

#include <QHash>
#include <QLoggingCategory>
#include <QPointer>
#include <QQmlEngine>

namespace quarn {

Q_LOGGING_CATEGORY(lcTimeline, "home")

namespace {

QHash<QString, RecordsTimelineModel::Loader>& openers();

// Without a signed-in user the list is empty rather than failed, and no records are requested. The
// args come by value, so the coroutine keeps its own copy across the wait.
QCoro::Task<QList<ContentInfo>> loadMyPosts(RootScope& scope, QVariantMap args) {
  const QString me = userInfoProvider(scope).userId();
  if (me.isEmpty()) co_return QList<ContentInfo>{};
  co_return co_await contentApiProvider(scope).getMemosWithUser(
      args.value(QStringLiteral("teamId")).toString(), me);
}

// A goal's period: the author's records in the space, narrowed to the goal's days.
QCoro::Task<QList<ContentInfo>> loadGoalPeriod(RootScope& scope, QVariantMap args) {
  const QList<ContentInfo> all = co_await contentApiProvider(scope).getMemosWithUser(
      args.value(QStringLiteral("teamId")).toString(), args.value(QStringLiteral("userId")).toString());
  // An absent or unparsable date becomes nullopt instead of an invalid QDateTime.
  auto date = [&](const char* key) -> std::optional<QDateTime> {
    const QDateTime t = args.value(QLatin1String(key)).toDateTime();
    return t.isValid() ? std::optional<QDateTime>(t) : std::nullopt;
  };
  co_return goalPeriodRecords(all, args.value(QStringLiteral("goalId")).toString(), date("start"),
                              date("end"));
}

// The table is built on first use, so registerOpener() can be called at any point before start().
// Registering an existing name, built-in ones included, replaces its loader.
QHash<QString, RecordsTimelineModel::Loader>& openers() {
  static QHash<QString, RecordsTimelineModel::Loader> table{{QStringLiteral("myPosts"), &loadMyPosts},
                                                            {QStringLiteral("goalPeriod"), &loadGoalPeriod}};
  return table;
}

}  // namespace

RecordsTimelineModel::RecordsTimelineModel(QObject* parent) : QAbstractListModel(parent) {
  connect(L10nBridge::instance(), &L10nBridge::changed, this, [this] {
    // No roles are named, so views read all of them again; the guard keeps an empty model from
    // announcing rows 0 to -1.
    if (!_records.isEmpty()) Q_EMIT dataChanged(index(0), index(int(_records.size()) - 1));
    Q_EMIT statusChanged();
  });
}

void RecordsTimelineModel::registerOpener(const QString& name, Loader loader) {
  openers().insert(name, std::move(loader));
}

void RecordsTimelineModel::setOpener(const QString& name) {
  if (_opener == name) return;
  _opener = name;
  Q_EMIT openerChanged();
}

void RecordsTimelineModel::setArgs(const QVariantMap& args) {
  if (_args == args) return;
  _args = args;
  Q_EMIT openerChanged();
}

QString RecordsTimelineModel::countText() const {
  if (_status != QLatin1String("ready") && _status != QLatin1String("empty")) return {};
  const qsizetype n = _records.size();
  return tr2(enCount(n, QStringLiteral("record"), QStringLiteral("records")), QStringLiteral("%1 条").arg(n));
}

QString RecordsTimelineModel::errorText() const {
  if (_status != QLatin1String("failed")) return {};
  return tr2(QStringLiteral("Load failed: "), QStringLiteral("加载失败:")) + _error;
}

void RecordsTimelineModel::componentComplete() {
  if (RootScope* scope = RootScope::of(qmlEngine(this))) start(*scope);
}

void RecordsTimelineModel::start(RootScope& scope) {
  if (_started) return;
  // Set before the lookup, so an unknown opener uses up the single load too.
  _started = true;
  const Loader loader = openers().value(_opener);
  if (!loader) {
    _status = QStringLiteral("failed");
    qCWarning(lcTimeline).noquote() << "[home] 未知的记录列表: " + _opener;
    Q_EMIT statusChanged();
    return;
  }
  _load(scope, loader);
}

QCoro::Task<void> RecordsTimelineModel::_load(RootScope& scope, Loader loader) {
  QPointer<RecordsTimelineModel> self(this);
  QList<ContentInfo> records;
  QString error;
  bool failed = false;
  try {
    // The loader is called inside the try, so an exception thrown while creating the task is
    // handled like one from the wait.
    QCoro::Task<QList<ContentInfo>> pending = loader(scope, _args);
    records = co_await pending;
  } catch (const ApiException& e) {
    failed = true;
    error = e.message;
  } catch (const std::exception& e) {
    failed = true;
    qCWarning(lcTimeline).noquote() << "[home] 加载记录列表失败: " + QString::fromUtf8(e.what());
  }
  // A sheet closed before the answer is gone: the answer is dropped.
  if (!self) co_return;
  if (failed) {
    _error = error;
    _status = QStringLiteral("failed");
  } else {
    // An empty answer inserts nothing, since the last row would be -1; three records announce rows
    // 0 to 2. The model has no rows before this, so they all count as new, and they are in place
    // before statusChanged() reports ready.
    if (!records.isEmpty()) {
      beginInsertRows({}, 0, int(records.size()) - 1);
      _records = records;
      endInsertRows();
    }
    _status = records.isEmpty() ? QStringLiteral("empty") : QStringLiteral("ready");
  }
  Q_EMIT statusChanged();
}

int RecordsTimelineModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(_records.size());
}

QVariant RecordsTimelineModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const ContentInfo& r = _records[index.row()];
  switch (role) {
    case IdRole:
      return r.id;
    case DateRole:
      return TimeUtil::monthDay(r.createdTime);
    case NameRole:
      return r.displayName();
    case ShowNameRole:
      // False when the display name equals the word for User in the active language, so a view can
      // hide that generic name.
      return r.displayName() != tr2(QStringLiteral("User"), QStringLiteral("用户"));
    case Qt::DisplayRole:
    case PreviewRole:
      return recordview::timelinePreview(r);
    default:
      return {};
  }
}

QHash<int, QByteArray> RecordsTimelineModel::roleNames() const {
  return {{IdRole, "recordId"},
          {DateRole, "dateText"},
          {NameRole, "name"},
          {ShowNameRole, "showName"},
          {PreviewRole, "preview"}};
}

}  // namespace quarn
