#include "space_switch_model.h"

#include "app/router.h"
#include "core/state/root_scope.h"
#include "features/editor/presentation/activity_pulse_controller.h"
#include "features/editor/presentation/my_records_controller.h"
#include "features/editor/presentation/selected_group_controller.h"
#include "features/editor/presentation/space_feed_controller.h"
#include "features/editor/presentation/today_controller.h"
#include "features/team/team_api.h"
#include "features/team/virtual_controller.h"
#include "features/team/watch_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_bridge.h"

namespace quarn {

namespace {
// Sent without waiting; a failure changes nothing and shows nothing.
QCoro::Task<void> touchQuietly(TeamApi& api, QString teamId) {
  try {
    co_await api.touchTeam(teamId);
  } catch (const std::exception&) {
  }
}
}  // namespace

SpaceSwitchModel::SpaceSwitchModel(QObject* parent) : KeyedListModel<SpaceSwitchRow>(parent) {}

SpaceSwitchModel::SpaceSwitchModel(RootScope& scope, QObject* parent)
    : KeyedListModel<SpaceSwitchRow>(parent) {
  _bind(scope);
}

void SpaceSwitchModel::componentComplete() {
  if (RootScope* scope = RootScope::of(qmlEngine(this))) _bind(*scope);
}

void SpaceSwitchModel::_bind(RootScope& scope) {
  if (_scope) return;
  _scope = &scope;
  virtualProvider(scope).watch(this, [this](const VirtualState&) { _rebuild(); });
  watchProvider(scope).watch(this, [this](const WatchState&) { _rebuild(); });
  connect(L10nBridge::instance(), &L10nBridge::changed, this, [this] { _rebuild(); });
  _rebuild();
}

void SpaceSwitchModel::_rebuild() {
  const WatchState& w = watchProvider(*_scope).state();
  const QString watched = w.virtualInfoObject ? w.virtualInfoObject->id : QString();
  QList<SpaceSwitchRow> next;
  next.append({QStringLiteral("personal"), tr2("My records", "我的记录"), !w.isTeamType, true, {}, {}});
  QSet<QString> keys;
  for (const VirtualTeamInfoObject& e : virtualProvider(*_scope).state().virtualObjectList) {
    QString key = QStringLiteral("space:") + e.id;
    while (keys.contains(key)) key += u'+';
    keys.insert(key);
    next.append({key, e.name.isEmpty() ? tr2("Untitled space", "未命名空间") : e.name,
                 w.isTeamType && e.id == watched, false, e.avatar.url(), e.id});
  }
  sync(next);
}

QVariant SpaceSwitchModel::roleData(const SpaceSwitchRow& r, int role) const {
  switch (role) {
    case TitleRole:
      return r.title;
    case ChosenRole:
      return r.chosen;
    case PersonalRole:
      return r.personal;
    case AvatarRole:
      return r.avatarUrl;
    case SpaceIdRole:
      return r.spaceId;
    default:
      return {};
  }
}

QHash<int, QByteArray> SpaceSwitchModel::roleNames() const {
  return {{TitleRole, "title"},
          {ChosenRole, "chosen"},
          {PersonalRole, "personal"},
          {AvatarRole, "avatar"},
          {SpaceIdRole, "spaceId"}};
}

void SpaceSwitchModel::choose(int row) {
  if (!_scope || row < 0 || row >= items().size()) return;
  if (items()[row].personal) {
    watchProvider(*_scope).selectPersonal();
    todayProvider(*_scope).fetch();
    Q_EMIT closeRequested();
    return;
  }
  _enterSpace(row);
}

void SpaceSwitchModel::_enterSpace(int row) {
  const QString id = items()[row].spaceId;
  RootScope& scope = *_scope;
  std::optional<VirtualTeamInfoObject> entry;
  for (const VirtualTeamInfoObject& e : virtualProvider(scope).state().virtualObjectList) {
    if (e.id == id) {
      entry = e;
      break;
    }
  }
  if (!entry) return;
  virtualProvider(scope).select(id);
  watchProvider(scope).changeTeam(*entry);
  selectedGroupProvider(scope).set(std::nullopt);
  touchQuietly(teamApiProvider(scope), id);
  Q_EMIT closeRequested();
}

void SpaceSwitchModel::openSettings() {
  Q_EMIT closeRequested();
  if (_scope) routerProvider(*_scope).push(QStringLiteral("/setting"));
}

}  // namespace quarn
